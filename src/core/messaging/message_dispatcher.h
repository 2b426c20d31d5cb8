// The common part of the message bus's dispatchers: a queue that a channel posts into, a
// weak link to that channel and the target that receives the messages.
#pragma once

#include <memory>

#include "core/messaging/message_interfaces.h"

namespace quillon {

class TDispatcherCore;
class TMessagingControl;

class TMessageDispatcherBase : public IMessageDispatcher,
                               public IMessageDispatcherPost,
                               public std::enable_shared_from_this<TMessageDispatcherBase> {
 public:
  ~TMessageDispatcherBase() override;

  // Unsubscribes from the channel the link yields now and subscribes to the new one, so the
  // channel holds the dispatcher and the dispatcher only a weak link to the channel.
  void SetChannel(const std::shared_ptr<IMessageChannel>& channel) override;
  std::shared_ptr<IMessageChannel> GetChannel() const override;
  void SetTarget(TMessageTarget* target) override;
  TMessageTarget* GetTarget() const override;
  bool GetEnabled() const override;
  void SetEnabled(bool value) override;

  // Messages waiting in this dispatcher's queue, for tests and diagnostics.
  bool HasQueuedMessages() const;

 protected:
  explicit TMessageDispatcherBase(std::shared_ptr<TMessagingControl> control);

  const std::shared_ptr<TDispatcherCore>& Core() const noexcept { return core_; }

 private:
  std::shared_ptr<TDispatcherCore> core_;
};

}  // namespace quillon
