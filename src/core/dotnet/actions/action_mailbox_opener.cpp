/*
 * Brings mail as text, as a message object or as a late-bound call by name to one handler; text is
 * wrapped in a message object first. Without a handler the message is dropped.
 */
#include "core/dotnet/actions/action_mailbox_opener.h"

#include "core/actions/custom/context/custom_action_message.h"
#include "core/base/exception.h"

namespace quillon {

namespace {

constexpr DISPID kOnMailReceived = 200;

}  // namespace

void TKWActionMailboxOpener::OnMailReceived(const std::shared_ptr<ICustomActionMessage>& message) {
  if (onMailReceived_) onMailReceived_(message);
}

void TKWActionMailboxOpener::ReceiveMail(const std::string& message) {
  OnMailReceived(std::make_shared<TKWCustomActionMessageImpl>(message));
}

DISPID TKWActionMailboxOpener::GetIDOfName(std::string_view name) {
  return name == "OnMailReceived" ? kOnMailReceived : DISPID_UNKNOWN;
}

bool TKWActionMailboxOpener::InvokeMethodOrGet(DISPID id, TVariant&, const std::vector<TVariant>& args) {
  if (id != kOnMailReceived) return false;
  // A missing argument and one that is no message both leave a null pointer here and raise the
  // same exception.
  auto message = args.empty() ? nullptr : std::dynamic_pointer_cast<ICustomActionMessage>(args.front().ToDispatch());
  if (!message) throw Exception("OnMailReceived expects a message");
  OnMailReceived(message);
  return true;
}

}  // namespace quillon
