#include "quillon/variable_assignments.h"

#include <exception>

#include "core/stepping/return_codes.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

namespace {

std::string WithLineFeeds(std::string text) {
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
  return text;
}

// Why the variable cannot take a value from the command line; empty when it can.
std::string Refusal(const std::shared_ptr<IVariable>& variable) {
  if (!variable) return "no such variable";
  if (variable->GetVariableScope() == TVariableScope::vtSystem) return "it is a system variable";
  if (variable->GetIsMacro()) return "it is a macro";
  return {};
}

}  // namespace

int AssignVariables(IVariableNameSpace& projectNamespace,
                    const std::vector<std::pair<std::string, std::string>>& assignments, std::ostream& err) {
  for (const auto& [name, value] : assignments) {
    std::shared_ptr<IVariable> variable;
    if (!projectNamespace.TryResolveVariable(name, variable)) variable = nullptr;
    if (const std::string refusal = Refusal(variable); !refusal.empty()) {
      err << "Unable to set the variable " << name << ": " << refusal << '\n';
      return rcErrorSettingVariable;
    }
    try {
      variable->SetAsString(value);
    } catch (const std::exception& e) {
      // The engine's words may quote the value; a password's stays unsaid.
      const std::string reason = variable->GetIsPassword() ? "the value does not fit" : WithLineFeeds(e.what());
      err << "Unable to set the variable " << variable->GetName() << ": " << reason << '\n';
      return rcErrorSettingVariable;
    }
  }
  return rcOK;
}

}  // namespace quillon
