#include "core/actions/flowcontrol/exit_action_list_actions.h"

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWExitActionListAction) {
  ActionSummary(c, "Ends the action list it is in at once, as a success.");
  c.SerializeAs("action.actionlist.exit");
}
QUILLON_IMPLEMENT_CLASS(TKWStopBuildAction) {
  ActionSummary(c, "Stops the whole run after this action. BuildResult True ends the run as a success, False as a "
                   "failure.");
  c.SerializeAs("action.build.stop");
  c.Property("BuildResult", &TKWStopBuildAction::BuildResult);
}

bool TKWExitActionListAction::Execute() {
  SendMessage("Current Action List exited", TStatusTag::Success);
  return true;
}

std::string TKWStopBuildAction::GetFormattedDescription() {
  return GetActionName() + (BuildResult ? " [Success]" : " [Failure]");
}

void TKWStopBuildAction::GetPropertyAlias(TStringList& list) {
  TKWFlowControlAction::GetPropertyAlias(list);
  list.Add("BuildResult=Run Result");
}

void TKWStopBuildAction::GetPropertyHelp(TStringList& list) {
  TKWFlowControlAction::GetPropertyHelp(list);
  list.Add("BuildResult=Sets the result of the action so you can control if the build should stop in error or "
           "success");
}

bool TKWStopBuildAction::Execute() {
  SendMessage("Run Stopped", BuildResult ? TStatusTag::Success : TStatusTag::Error);
  return BuildResult;
}

void RegisterExitActionListActions() {
  RegisterEngineActionType<TKWExitActionListAction>("Flow Control", "EXITACTIONLIST");
  RegisterEngineActionType<TKWStopBuildAction>("Flow Control", "STOPBUILDACTION");
}

}  // namespace quillon
