// A channel that stands for another one under an owner id of its own: an included project
// posts into its parent's channel through it.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "core/base/weak_referenced_object.h"
#include "core/messaging/message_interfaces.h"

namespace quillon {

// Everything but the owner id and the include-parent flag goes to the actual channel, which
// the proxy keeps alive.
class TQuillonMessageChannelProxy : public TWeakReferencedObject, public IMessageChannel {
 public:
  // Raises EArgumentException for an empty channel.
  explicit TQuillonMessageChannelProxy(std::shared_ptr<IMessageChannel> actualChannel);

  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
  // With IncludeParentID set: the actual channel's owner id, "," and the proxy's own;
  // otherwise the proxy's own alone.
  std::string GetOwnerID() const override;
  void SetOwnerID(const std::string& value) override;
  TOnErrorMethod GetOnError() const override;
  void SetOnError(TOnErrorMethod value) override;
  bool GetIncludeParentID() const override;
  void SetIncludeParentID(bool value) override;
  // The actual channel's helper: posts through it enter the actual channel directly.
  TChannelHelper GetQueue() override;
  void Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) override;
  void UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) override;
  void HandleError(const std::string& errorMessage) override;

  // Forwards to the actual channel's post interface (EIntfCastError when it has none). The
  // proxy itself does not offer IMessageChannelPost.
  void PostMessage(const std::shared_ptr<IMessage>& message);

 private:
  const std::shared_ptr<IMessageChannel> FActualChannel;
  mutable std::mutex lock_;
  std::string FOwnerID;
  bool FIncludeParentID = false;
};

}  // namespace quillon
