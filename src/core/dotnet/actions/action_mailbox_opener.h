// What an action's mailbox hands the messages that reach it: the opener passes each on to the
// action that owns it, on the thread the message was sent on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/contracts/custom_action_contract.h"
#include "core/scripting/interfaced_dispatch_wrapper.h"

namespace quillon {

class TKWActionMailboxOpener final : public TKWInterfacedDispatchWrapper, public IActionMailboxPrivate {
 public:
  using TMailReceived = std::function<void(const std::shared_ptr<ICustomActionMessage>& message)>;

  // Set once, before the opener is handed to a mailbox.
  void SetOnMailReceivedEvent(TMailReceived event) { onMailReceived_ = std::move(event); }

  void OnMailReceived(const std::shared_ptr<ICustomActionMessage>& message);
  // Mail as text arrives as a message of that name.
  void ReceiveMail(const std::string& message) override;
  void ReceiveMessage(const std::shared_ptr<ICustomActionMessage>& message) override { OnMailReceived(message); }

 protected:
  // One member: "OnMailReceived" (id 200), whose first argument must be a message.
  DISPID GetIDOfName(std::string_view name) override;
  bool InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) override;

 private:
  TMailReceived onMailReceived_;
};

}  // namespace quillon
