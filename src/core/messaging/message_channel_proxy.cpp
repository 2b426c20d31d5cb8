/*
 * Keeps an owner id and an include-parent flag of its own under a lock and forwards the rest, so
 * enabling, subscribing or setting the error hook here changes the wrapped channel for everyone
 * who uses it. The wrapped pointer is const and checked at construction, which is why forwarding
 * needs neither the lock nor a null check.
 */
#include "core/messaging/message_channel_proxy.h"

#include <utility>

#include "core/base/exception.h"

namespace quillon {

TQuillonMessageChannelProxy::TQuillonMessageChannelProxy(std::shared_ptr<IMessageChannel> actualChannel)
    : FActualChannel(std::move(actualChannel)) {
  if (!FActualChannel) throw EArgumentException("A channel proxy needs a channel to stand for");
}

bool TQuillonMessageChannelProxy::GetEnabled() const { return FActualChannel->GetEnabled(); }

void TQuillonMessageChannelProxy::SetEnabled(bool value) { FActualChannel->SetEnabled(value); }

std::string TQuillonMessageChannelProxy::GetOwnerID() const {
  std::string own;
  bool includeParent;
  {
    // Both fields are copied under one lock so that they match; it is released before the parent
    // is asked, since that call takes locks of its own. Parent "A" and own "B" give "A,B"; nested
    // proxies chain outermost last.
    std::lock_guard lock(lock_);
    own = FOwnerID;
    includeParent = FIncludeParentID;
  }
  if (includeParent) return FActualChannel->GetOwnerID() + "," + own;
  return own;
}

void TQuillonMessageChannelProxy::SetOwnerID(const std::string& value) {
  std::lock_guard lock(lock_);
  FOwnerID = value;
}

TOnErrorMethod TQuillonMessageChannelProxy::GetOnError() const { return FActualChannel->GetOnError(); }

void TQuillonMessageChannelProxy::SetOnError(TOnErrorMethod value) {
  FActualChannel->SetOnError(std::move(value));
}

bool TQuillonMessageChannelProxy::GetIncludeParentID() const {
  std::lock_guard lock(lock_);
  return FIncludeParentID;
}

void TQuillonMessageChannelProxy::SetIncludeParentID(bool value) {
  std::lock_guard lock(lock_);
  FIncludeParentID = value;
}

TChannelHelper TQuillonMessageChannelProxy::GetQueue() { return FActualChannel->GetQueue(); }

void TQuillonMessageChannelProxy::Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  FActualChannel->Subscribe(dispatcher);
}

void TQuillonMessageChannelProxy::UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  FActualChannel->UnSubscribe(dispatcher);
}

void TQuillonMessageChannelProxy::HandleError(const std::string& errorMessage) {
  FActualChannel->HandleError(errorMessage);
}

void TQuillonMessageChannelProxy::PostMessage(const std::shared_ptr<IMessage>& message) {
  // Posting is a separate interface, looked up on every call. A proxy around another proxy finds
  // none and raises here, while GetQueue still reaches the innermost channel.
  auto post = Supports<IMessageChannelPost>(FActualChannel);
  if (!post) throw EIntfCastError("Interface not supported");
  post->PostMessage(message);
}

}  // namespace quillon
