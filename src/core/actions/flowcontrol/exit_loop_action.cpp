#include "core/actions/flowcontrol/exit_loop_action.h"

#include <utility>

#include "core/actions/action_service.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TExitLoopAction) {
  ActionSummary(c, "Leaves the loop it is in at once; the loop ends as a success.");
  c.SerializeAs("action.loop.exit");
}

std::shared_ptr<IKWAction> TExitLoopAction::GetLoopAction() {
  for (auto parent = GetParent(); parent; parent = parent->GetParent()) {
    auto loop = Supports<IKWIteratorAction>(parent);
    if (loop && loop->IsLoopAction()) return parent;
  }
  return nullptr;
}

bool TExitLoopAction::Execute() {
  next_.reset();
  exited_ = false;
  auto loop = GetLoopAction();
  auto* loopAction = dynamic_cast<TKWAction*>(loop.get());
  if (!loopAction) {
    SendMessage("No loop found.. the Exit Loop action must be inside a loop or iterator.", TStatusTag::Error);
    return false;
  }
  Supports<IKWIteratorAction>(loop)->ExitLoop();
  // Asked after its last child with the exit requested, the loop answers what follows it.
  const int32_t count = loopAction->GetChildActionCount();
  if (count > 0) next_ = loopAction->GetNextAction(GetActionContext(), loopAction->GetChildAction(count - 1));
  exited_ = true;
  return true;
}

std::shared_ptr<IKWAction> TExitLoopAction::GetNextAction(const std::shared_ptr<IKWAction>& action) {
  auto next = std::exchange(next_, nullptr);
  // Only an Exit Loop that left its loop jumps: a skipped one, or one that failed with its
  // failure ignored, lets the run go on as after any other action.
  if (!std::exchange(exited_, false) || GetActionStatus() == bsSkipped) return TKWAction::GetNextAction(action);
  return next;
}

void RegisterExitLoopAction() {
  ActionService()->RegisterActionType("Flow Control", ActionClassOf<TExitLoopAction>(), "HEXITLOOP");
  TSerializationRegistry::RegisterClass<TExitLoopAction>();
}

}  // namespace quillon
