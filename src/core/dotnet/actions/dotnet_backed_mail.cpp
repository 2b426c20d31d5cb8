// The mail of .NET-backed actions: an action attaches its mailbox to its managed instance when
// it is given a mail handler, sends through the instance, and hands what arrives to the handler.
#include <exception>

#include "core/contracts/custom_action_contract.h"
#include "core/dotnet/actions/dotnet_backed_action.h"

namespace quillon {

TActionMailHandler TKWDotNetBackedAction::GetOnReceivedActionMail() {
  std::lock_guard guard(lock_);
  return mailHandler_;
}

void TKWDotNetBackedAction::SetOnReceivedActionMail(TActionMailHandler handler) {
  {
    std::lock_guard guard(lock_);
    mailHandler_ = std::move(handler);
  }
  try {
    auto managedMailbox = TManagedInstance::As<ICustomActionMailbox>(GetActionObject());
    if (!managedMailbox || !mailbox_) return;
    {
      std::lock_guard guard(lock_);
      // Attached once: a second handler replaces the first without a second attachment.
      if (managedMailbox_ == managedMailbox) return;
      managedMailbox_ = managedMailbox;
    }
    WithContext<ICustomActionMailboxContext>(actionctx_class::kMailboxContext,
                                             [&](const std::shared_ptr<ICustomActionMailboxContext>&) {
                                               managedMailbox->Attach(mailbox_);
                                             });
  } catch (const EAccessViolation&) {
    throw;
  } catch (const std::exception& e) {
    SendMessage("Error executing activity for action : " + ExceptionMessage(e), TStatusTag::Error);
  }
}

void TKWDotNetBackedAction::SendToAll(const std::shared_ptr<ICustomActionMessage>& message) {
  try {
    auto managedMailbox = TManagedInstance::As<ICustomActionMailbox>(GetActionObject());
    if (!managedMailbox) return;
    WithContext<ICustomActionMailboxContext>(
        actionctx_class::kMailboxContext,
        [&](const std::shared_ptr<ICustomActionMailboxContext>& context) { managedMailbox->Send(message, context); });
  } catch (const EAccessViolation&) {
    throw;
  } catch (const std::exception& e) {
    SendMessage("Error executing activity for action : " + ExceptionMessage(e), TStatusTag::Error);
  }
}

void TKWDotNetBackedAction::ReceiveMail(const std::shared_ptr<ICustomActionMessage>& message) {
  const TActionMailHandler handler = GetOnReceivedActionMail();
  if (handler) handler(message, Self());
}

}  // namespace quillon
