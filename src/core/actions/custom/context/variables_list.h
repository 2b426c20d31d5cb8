// The list of variable names an action hands its custom code: built by the action, read by
// the code ("Count", "Item"(index)).
#pragma once

#include <memory>

#include "core/contracts/custom_action_contract.h"

namespace quillon {

// The list also answers IVariablesListBuilder.
std::shared_ptr<IVariablesList> NewVariablesList();

}  // namespace quillon
