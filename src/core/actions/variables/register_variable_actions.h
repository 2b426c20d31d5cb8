// Registration of the variable action types with the action-type registry, one routine per
// type, called in the registry's fixed order.
#pragma once

namespace quillon {

void RegisterAppendToVariableAction();
void RegisterSetVariableAction();
void RegisterIfVariableDefinedAction();
void RegisterResetVariableAction();
void RegisterDefineVariableAction();

}  // namespace quillon
