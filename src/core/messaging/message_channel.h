// A channel of the message bus: producers post to it from any thread, and it hands every
// message to each subscribed dispatcher without waiting for any consumer.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "core/base/weak_referenced_object.h"
#include "core/messaging/channel_fan_out.h"
#include "core/messaging/message_interfaces.h"

namespace quillon {

class TMessagingControl;

class TQuillonMessageChannel : public TWeakReferencedObject,
                               public IMessageChannel,
                               public IMessageChannelPost {
 public:
  // Back-pressure comes from control (the process's by default).
  explicit TQuillonMessageChannel(std::shared_ptr<TMessagingControl> control = nullptr);
  ~TQuillonMessageChannel() override;

  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
  std::string GetOwnerID() const override;
  void SetOwnerID(const std::string& value) override;
  TOnErrorMethod GetOnError() const override;
  void SetOnError(TOnErrorMethod value) override;
  bool GetIncludeParentID() const override;
  void SetIncludeParentID(bool value) override;
  TChannelHelper GetQueue() override;
  void Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) override;
  void UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) override;
  void HandleError(const std::string& errorMessage) override;
  // Whether any dispatcher is subscribed, enabled or not: a producer may skip building a
  // message that nobody would be handed.
  bool HasSubscribers() const noexcept { return fanOut_->HasSubscribers(); }

  // Dropped while the channel is disabled; otherwise, after back-pressure, the same message
  // goes to every enabled subscriber in subscription order. Raises EIntfCastError for a
  // subscriber that cannot be posted to.
  void PostMessage(const std::shared_ptr<IMessage>& message) override;

 private:
  // Shared with the helpers of GetQueue, which post to it directly.
  const std::shared_ptr<TChannelFanOut> fanOut_;
  mutable std::mutex fieldsLock_;  // guards the owner id, the flag beside it and the hook
  TOnErrorMethod FOnError;
  std::string FOwnerID;
  bool FIncludeParentID = false;
};

class TMessageChannelFactory {
 public:
  static std::shared_ptr<IMessageChannel> CreateChannel(
      std::shared_ptr<TMessagingControl> control = nullptr);
};

}  // namespace quillon
