// Running one of an action's event scripts from inside its run (OnRetry, OnStatusMessage):
// setting parameters, and turning a failed or uncompilable script into the run's failures.
#pragma once

#include <memory>
#include <string>

namespace quillon {

class IInterface;
class IKWActionScript;
class TKWAction;
class TVariant;

// The object as scripts see it.
TVariant ScriptObjectOf(const std::shared_ptr<IInterface>& object);

// Sets a parameter by name, declaring it (in and out) when the script lacks it.
void SetScriptParam(IKWActionScript& script, const std::string& name, const TVariant& value);

// Runs the script through the action's run context. A script that raises ends in Exception
// "Could not execute <name> script : <message>", one that could not run in
// "<name> script failed to compile.".
void RunEventScript(TKWAction& action, const std::string& name);

}  // namespace quillon
