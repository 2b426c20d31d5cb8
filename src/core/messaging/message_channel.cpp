#include "core/messaging/message_channel.h"

#include <utility>

#include "core/messaging/messaging_control.h"

namespace quillon {

TQuillonMessageChannel::TQuillonMessageChannel(std::shared_ptr<TMessagingControl> control)
    : fanOut_(std::make_shared<TChannelFanOut>(control ? std::move(control) : TMessagingControl::Global())) {}

// A helper that outlives the channel keeps only the fan-out, which then has nobody to post to.
TQuillonMessageChannel::~TQuillonMessageChannel() { fanOut_->Clear(); }

bool TQuillonMessageChannel::GetEnabled() const { return fanOut_->Enabled(); }

void TQuillonMessageChannel::SetEnabled(bool value) { fanOut_->SetEnabled(value); }

std::string TQuillonMessageChannel::GetOwnerID() const {
  std::lock_guard lock(fieldsLock_);
  return FOwnerID;
}

void TQuillonMessageChannel::SetOwnerID(const std::string& value) {
  std::lock_guard lock(fieldsLock_);
  FOwnerID = value;
}

TOnErrorMethod TQuillonMessageChannel::GetOnError() const {
  std::lock_guard lock(fieldsLock_);
  return FOnError;
}

void TQuillonMessageChannel::SetOnError(TOnErrorMethod value) {
  std::lock_guard lock(fieldsLock_);
  FOnError = std::move(value);
}

bool TQuillonMessageChannel::GetIncludeParentID() const {
  std::lock_guard lock(fieldsLock_);
  return FIncludeParentID;
}

void TQuillonMessageChannel::SetIncludeParentID(bool value) {
  std::lock_guard lock(fieldsLock_);
  FIncludeParentID = value;
}

TChannelHelper TQuillonMessageChannel::GetQueue() {
  // Bound to the fan-out, not the channel: a producer that keeps the helper does not keep the
  // channel alive, its posts after the channel has gone are dropped, and a post takes no
  // reference to anything.
  return TChannelHelper(fanOut_);
}

void TQuillonMessageChannel::Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  fanOut_->Subscribe(dispatcher);
}

void TQuillonMessageChannel::UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  fanOut_->UnSubscribe(dispatcher);
}

void TQuillonMessageChannel::HandleError(const std::string& errorMessage) {
  TOnErrorMethod hook = GetOnError();
  if (hook) hook(errorMessage);
}

void TQuillonMessageChannel::PostMessage(const std::shared_ptr<IMessage>& message) { fanOut_->Post(message); }

std::shared_ptr<IMessageChannel> TMessageChannelFactory::CreateChannel(
    std::shared_ptr<TMessagingControl> control) {
  return std::make_shared<TQuillonMessageChannel>(std::move(control));
}

}  // namespace quillon
