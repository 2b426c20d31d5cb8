// A dispatcher with a thread of its own: the thread hands queued messages to the target in
// posting order, in batches of at most 256, while producers go on without waiting.
#pragma once

#include <memory>
#include <thread>

#include "core/messaging/message_dispatcher.h"

namespace quillon {

class TThreadedMessageDispatcher : public TMessageDispatcherBase {
 public:
  // Starts the thread, which waits for work.
  explicit TThreadedMessageDispatcher(std::shared_ptr<TMessagingControl> control = nullptr);
  // Stops delivery (no handler of the target runs after it), ends the thread and releases
  // what is still queued undelivered.
  ~TThreadedMessageDispatcher() override;

  // Dropped while the dispatcher is disabled.
  void PostMessage(const std::shared_ptr<IMessage>& message) override;

  // Taking many at once counts them out of the messaging gate at once: a consumer busy with one
  // long handler (the log writing a batch of rows) then holds posters back far less often.
  static constexpr std::size_t kBatchSize = 256;

 private:
  std::thread FThread;
};

}  // namespace quillon
