/*
 * Words the messages for failures of custom code and sends each to its place: the action's log,
 * the validation list, a message box or a new exception.
 */
#include "core/actions/custom/custom_code_frame.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/contracts/custom_action_contract.h"
#include "core/scripting/host_hook.h"
#include "core/utils/string_replace.h"

namespace quillon {

namespace {

constexpr int kErrorBoxStyle = 0x10;  // OK button, error icon

}  // namespace

TContextUnbind::~TContextUnbind() {
  // A null context, or one that is not a builder, makes the cast null, and nothing is unbound.
  if (auto* builder = dynamic_cast<ICustomActionContextBuilder*>(context.get())) {
    builder->Bind(nullptr, nullptr, nullptr, nullptr, nullptr);
  }
}

void ReportExecuteFailure(TKWAction& action, const std::exception& e) {
  action.SendMessage("Error executing action : " + ExceptionMessage(e), TStatusTag::Error);
}

void ReportValidateFailure(const std::shared_ptr<IKWActionValidationError>& error, const std::exception& e) {
  // Only \r\n pairs become a space, so "a\r\nb" is listed as "a b". Without a list the message is
  // dropped, though ValidateFrame still answers false.
  const std::string message = SuperFastStringReplace(ExceptionMessage(e), "\r\n", " ", TReplaceFlags{rfReplaceAll});
  if (error) error->AddError("Error Validating action :", message, nullptr);
}

void ShowEventErrorBox(const std::string& event, const std::string& message) {
  ShowMessageBox("Error occured in " + event + " action event:\r\n" + message, "Error", kErrorBoxStyle);
}

void RaisePropertiesChangedFailure(const std::exception& e) {
  // The new Exception carries only the text, so a caller can no longer tell the original type.
  throw Exception("Error calling OnPropertiesChanged : " + ExceptionMessage(e));
}

}  // namespace quillon
