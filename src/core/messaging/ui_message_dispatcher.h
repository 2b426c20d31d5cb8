// A dispatcher whose target's handlers run on the host's main thread: messages wait in its
// queue until the main thread pumps its queue, and each pump delivers a batch of at most 20.
// Handled messages go back to the posters, whose next posts let go of them; the few a quiet
// poster leaves behind go with the dispatcher.
#pragma once

#include <cstdint>
#include <memory>

#include "core/messaging/message_dispatcher.h"

namespace quillon {

class MainThreadQueue;
class TMainThreadDrain;

class TUIMessageDispatcher : public TMessageDispatcherBase {
 public:
  // mainThread is the queue whose Pump runs the handlers (the process's by default); it
  // must outlive the dispatcher.
  explicit TUIMessageDispatcher(std::shared_ptr<TMessagingControl> control = nullptr,
                                MainThreadQueue* mainThread = nullptr);
  // Releases what is still queued undelivered; a drain already queued on the main thread
  // then finds nothing to do.
  ~TUIMessageDispatcher() override;

  // Dropped while the dispatcher is disabled.
  void PostMessage(const std::shared_ptr<IMessage>& message) override;
  // Delivery pauses while disabled; enabling resumes it for what is still queued.
  void SetEnabled(bool value) override;

  static constexpr std::size_t kBatchSize = 20;
  // Posts that end a dozing main thread's doze early.
  static constexpr uint32_t kDozeBacklog = 48;

 private:
  MainThreadQueue* const mainThread_;
  const std::shared_ptr<TMainThreadDrain> drain_;
};

}  // namespace quillon
