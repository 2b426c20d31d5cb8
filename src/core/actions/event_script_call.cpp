/*
 * Links an action to its event scripts: it wraps objects for scripts, sets parameters and runs a
 * script by name, turning both kinds of failure into exceptions. Parameters have to be set before
 * the run that reads them.
 */
#include "core/actions/event_script_call.h"

#include "core/actions/action_script_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/variant.h"
#include "core/scripting/core_scripting_service.h"

namespace quillon {

TVariant ScriptObjectOf(const std::shared_ptr<IInterface>& object) {
  return CoreScriptingService()->GetDispatchWrapper(object);
}

void SetScriptParam(IKWActionScript& script, const std::string& name, const TVariant& value) {
  auto params = script.GetParams();
  if (!params) return;
  auto param = params->GetParamByName(name);
  if (!param) param = params->Add(name, ptVar);
  param->SetValue(value);
}

void RunEventScript(TKWAction& action, const std::string& name) {
  TVariant result;
  bool ran = false;
  try {
    ran = action.ExecuteScript(name, result);
  } catch (const std::exception& e) {
    throw Exception("Could not execute " + name + " script : " + ExceptionMessage(e));
  }
  // Tested outside the try block, so this message is not wrapped in the "Could not execute" text.
  if (!ran) throw Exception(name + " script failed to compile.");
}

}  // namespace quillon
