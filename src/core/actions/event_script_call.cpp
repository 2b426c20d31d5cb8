#include "core/actions/event_script_call.h"

#include <algorithm>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/variant.h"
#include "core/scripting/core_scripting_service.h"

namespace quillon {

std::string ExceptionMessage(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return e.what();
}

bool IsBlankScript(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' '; });
}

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
  if (!ran) throw Exception(name + " script failed to compile.");
}

}  // namespace quillon
