// The global functions every script sees: the published methods of one global wrapper class,
// registered with the scripting service together with the script constants.
#pragma once

#include "core/base/interface.h"
#include "core/base/reflection/class_info.h"

namespace quillon {

// Script engines make each registered method of this class a global function.
class TGlobalScriptFunctionsWrapper : public virtual IInterface, public TObject {
  QUILLON_CLASS(TGlobalScriptFunctionsWrapper, TObject)
};

// Registers the command-line builder's script methods, the action's script methods, the
// global functions (in the order they are declared), the wrapper class, then the constants.
// Needs the scripting service.
void RegisterScriptFunctions();

}  // namespace quillon
