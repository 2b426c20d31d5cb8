// The variable lists of the system actions' pages: by type, with an empty entry on top, and
// the chosen name kept only while it is listed.
#pragma once

#include <string>
#include <vector>

#include "core/types/variable_types.h"

namespace quillon {

class IKWAction;
struct TControlState;

// The action's editable variables of the local, parameter and project scopes whose type is
// one of types (all types when empty), after an empty entry.
std::vector<std::string> TypedVariableNames(IKWAction& action, TVariableTypes types);

// Chooses the item equal to the control's text; the first item when none is.
void SelectListedOrFirst(TControlState& list);

}  // namespace quillon
