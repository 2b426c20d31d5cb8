/*
 * Runs an action's own event script and turns the script's ActionResult parameter into the
 * action's result. AddActionScripts adds the script, InitialiseScriptParams gives it its
 * parameters, and Execute fills them, runs the script and reads the answer back.
 */
#include "plugins/file/system/run_script_action.h"

#include "core/actions/action_script_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/event_script_call.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWCustomScriptAction) {}
QUILLON_IMPLEMENT_CLASS(TKWScriptAction) {
  ActionSummary(c, "Runs the script held in its OnExecute event script (VBScript, JavaScript or Python); the script "
                   "sets the action's result.");
}

void TKWCustomScriptAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  AddScript(kOnExecuteScript);
}

void TKWCustomScriptAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script || !SameText(script->GetName(), kOnExecuteScript)) return;
  auto params = script->GetParams();
  if (!params) return;
  // Added only when absent, so a repeated call makes no duplicates and keeps the parameters the
  // script already has.
  if (!params->GetParamByName("Action")) params->Add("Action", ptConst);
  if (!params->GetParamByName("ActionResult")) params->Add("ActionResult", ptVar)->SetTypeName("Boolean");
}

bool TKWCustomScriptAction::Execute() {
  std::shared_ptr<IKWActionScript> script = GetScriptByName(kOnExecuteScript);
  if (!script) return false;
  auto params = script->GetParams();
  if (auto action = params->GetParamByName("Action")) action->SetValue(ScriptObjectOf(Self()));
  // Set before each run, so that a False left by the last run does not carry over.
  if (auto result = params->GetParamByName("ActionResult")) result->SetValue(TVariant(true));
  TVariant scriptResult;
  // A script that fails to run fails the action, whatever ActionResult holds.
  if (!ExecuteScript(kOnExecuteScript, scriptResult)) return false;
  auto result = params->GetParamByName("ActionResult");
  return result ? result->GetValue().ToBoolean() : true;
}

}  // namespace quillon
