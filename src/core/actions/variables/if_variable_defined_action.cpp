#include "core/actions/variables/if_variable_defined_action.h"

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/variables/register_variable_actions.h"
#include "core/base/reflection/class_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWIfVariableDefined) {
  ActionSummary(c, "Runs its children when a variable of the given name exists (or, with Invert, when it does not).");
  c.SerializeAs("action.variable.ifdefined");
  c.Property("FailIfNotDefined", &TKWIfVariableDefined::FailIfNotDefined);
  c.Property("KWVariable", &TKWIfVariableDefined::KWVariable).TypeName("TVariableName");
  c.Property("Invert", &TKWIfVariableDefined::Invert);
}

std::string TKWIfVariableDefined::GetFormattedDescription() {
  return GetActionClass().ActionName() + " [" + KWVariable + "]";
}

bool TKWIfVariableDefined::Execute() {
  std::string name;
  if (!TryExpandExpression("Variable Name", KWVariable, name, true)) return false;
  defined_ = IsVariableDefined(name);
  SendMessage("Variable " + name + (defined_ ? " is defined." : " is not defined."), TStatusTag::Information);
  if (FailIfNotDefined) {
    if (TestResult()) return true;
    SendMessage(Invert ? "Failing because variable is already defined." : "Failing because variable is not defined.",
                TStatusTag::Error);
    return false;
  }
  if (!TestResult()) SetActionStatus(bsCompletedSkipped);
  return true;
}

void TKWIfVariableDefined::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) {
  if (state == nsBeforeChildren && !TestResult()) answer = naParentNextSibling;
}

void RegisterIfVariableDefinedAction() {
  RegisterEngineActionType<TKWIfVariableDefined>("Variables", "IFVARDEFINED");
}

}  // namespace quillon
