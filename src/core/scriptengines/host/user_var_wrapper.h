// The script object "@@@@": names that the owning engine resolves as user variables (in/out
// parameters, property sets, file sets, project variables), forwarded to the control.
#pragma once

#include <memory>

namespace quillon {

class IDispatch;
class IQuillonActiveScriptingControl;

// control outlives the object (it closes the engine that holds it).
std::shared_ptr<IDispatch> CreateUserVarWrapper(IQuillonActiveScriptingControl& control);

}  // namespace quillon
