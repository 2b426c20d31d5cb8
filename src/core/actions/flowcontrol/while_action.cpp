/*
 * Implements a loop by answering the run engine's question about where to go next, not by looping
 * in C++. Each Execute counts one pass. After the children, the action either names itself as the
 * next step or hands control to its parent if ExitLoop was called. The count then feeds the status
 * text.
 */
#include "core/actions/flowcontrol/while_action.h"

#include "core/actions/action_script_interfaces.h"
#include "core/actions/action_service.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TWhileAction) {
  ActionSummary(c, "Runs its children again and again while its Condition script evaluates to True. The condition "
                   "is checked before each pass.");
  c.SerializeAs("action.while");
}

bool TWhileAction::Execute() {
  ++iterations_;
  return true;
}

void TWhileAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) {
  if (state != nsAfterChildren) return;
  if (exitRequested_) {
    // Cleared as it is used, so the same loop can be entered again, for instance inside an outer
    // loop.
    exitRequested_ = false;
    answer = naDelegateToParent;
  } else {
    // Stepped again, so the run engine evaluates the condition once more.
    answer = naSelf;
  }
}

std::string TWhileAction::GetStatusText() {
  const TKWActionStatus status = GetActionStatus();
  // The final false condition marks the loop as skipped. After three passes it is corrected to
  // completed and shows "3 Iterations".
  if (status == bsSkipped && iterations_ > 0) SetActionStatus(bsCompleted);
  if (status == bsCompleted || (status == bsSkipped && iterations_ > 0)) {
    return std::to_string(iterations_) + " Iterations";
  }
  return TKWAction::GetStatusText();
}

std::string TWhileAction::GetFormattedDescription() {
  auto condition = GetCondition();
  TStringList lines;
  if (condition) lines.SetText(condition->GetScript());
  std::string first = lines.Count() > 0 ? lines[0] : std::string();
  // The whole script is tested, although only its first line is shown.
  const bool blank = !condition || condition->GetScript().find_first_not_of(" \t\r\n") == std::string::npos;
  if (blank) return InternalGetActionName() + " []";
  return InternalGetActionName() + " [ " + first + " ]";
}

void TWhileAction::ResetBuildStatus() {
  TKWAction::ResetBuildStatus();
  iterations_ = 0;
  exitRequested_ = false;
}

void RegisterWhileAction() {
  ActionService()->RegisterActionType("Flow Control", ActionClassOf<TWhileAction>(), "HWHILE");
  TSerializationRegistry::RegisterClass<TWhileAction>();
}

}  // namespace quillon
