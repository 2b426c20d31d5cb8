// The copy-back of a called action list's parameter into the caller's out variable, shared by
// the actions that call other lists or projects and by the run engine's dependency runner.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/types/action_types.h"

namespace quillon {

class IVariableNameSpace;

using TOutVariableReport = std::function<void(const std::string& text, TStatusTag tag)>;

// Sets `outName` in the caller's namespace to `name`'s value in `parameters` (null when the
// called list has no such parameter) and reports the value set, or why it could not be set.
// False when the caller has no namespace or no variable of that name.
bool CopyOutVariable(const std::shared_ptr<IVariableNameSpace>& callerNs, const std::string& outName,
                     const std::shared_ptr<IVariableNameSpace>& parameters, const std::string& name,
                     const TOutVariableReport& report);

}  // namespace quillon
