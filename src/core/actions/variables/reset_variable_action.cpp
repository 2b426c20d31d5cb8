#include "core/actions/variables/reset_variable_action.h"

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/variables/register_variable_actions.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWResetVariableAction) {
  ActionSummary(c, "Sets a variable back to its default value.");
  c.SerializeAs("action.variable.reset");
  c.Property("KWVariable", &TKWResetVariableAction::KWVariable).TypeName("TVariableName");
}

bool TKWResetVariableAction::Execute() {
  try {
    SetVariable(KWVariable, TVariant(GetVariableDefaultValue(KWVariable)));
    return true;
  } catch (const std::exception& e) {
    SendMessage("An error occured. The variable could not reset : ", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
}

void RegisterResetVariableAction() {
  RegisterEngineActionType<TKWResetVariableAction>("Variables", "RESETVARIABLE");
}

}  // namespace quillon
