// The methods of an action that every script reaches through the action's script object
// (logging, expressions, variables, the action tree, progress, metrics, protected texts).
#pragma once

#include <cstdint>

namespace quillon {

class ICoreScriptingService;
class TKWAction;

// Waits milliseconds in short slices, returning early when the action is told to stop or when
// the running engine interrupts the script (as terminating the action does).
void ActionScriptSleep(const TKWAction& action, int64_t milliseconds);

// SendLogMessage and ExpandExpression (arguments unchecked), then the eleven methods in their
// order, all registered on the action class.
void RegisterActionScriptMethods(ICoreScriptingService& service);

}  // namespace quillon
