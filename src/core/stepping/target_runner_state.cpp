#include "core/stepping/target_runner_state.h"

#include <utility>

#include "core/actions/base_action.h"
#include "core/base/exception.h"
#include "core/scripting/script_engine.h"

namespace quillon {

TTargetRunnerState::TTargetRunnerState(std::shared_ptr<IKWScriptEngineProvider> provider)
    : provider_(std::move(provider)) {}

TTargetRunnerState::TSnapshot TTargetRunnerState::Snapshot() const {
  std::lock_guard lock(StateLock());
  return snapshot_;
}

bool TTargetRunnerState::IsActive() {
  TTargetState state = GetRunState();
  return state == asStepping || state == asRunning;
}

TTargetRunnerState::TActionSnapshot TTargetRunnerState::TakeSnapshot(const std::shared_ptr<IKWAction>& action) {
  TActionSnapshot taken;
  if (!action) return taken;
  taken.has = true;
  taken.type = action->GetActionType();
  taken.canTerminate = action->GetCanTerminate();
  std::shared_ptr<IKWScriptEngineProvider> provider = provider_;
  if (!provider) {
    try {
      provider = TCoreScripting::Provider();
    } catch (const Exception&) {
      // No provider registered: no engine can be lent, so none is running.
    }
  }
  if (provider) {
    if (std::shared_ptr<IKWActionScriptEngine> engine = provider->FindEngineForAction(action)) {
      taken.engineIsRunning = engine->IsRunning();
    }
  }
  return taken;
}

void TTargetRunnerState::SetNextAction(const std::shared_ptr<IKWAction>& action) {
  TActionSnapshot taken = TakeSnapshot(action);
  std::lock_guard lock(StateLock());
  snapshot_.next = taken;
}

void TTargetRunnerState::SetCurrentAction(const std::shared_ptr<IKWAction>& action) {
  TActionSnapshot taken = TakeSnapshot(action);
  bool canSkipPause = false;
  if (TKWAction* base = action ? action->BaseAction() : nullptr) canSkipPause = base->CanSkipPause();
  std::lock_guard lock(StateLock());
  snapshot_.current = taken;
  snapshot_.currentCanSkipPause = canSkipPause;
}

void TTargetRunnerState::SetCurrentActionCanSkipPause(bool value) {
  std::lock_guard lock(StateLock());
  snapshot_.currentCanSkipPause = value;
}

bool TTargetRunnerState::GetHasCurrentAction() { return Snapshot().current.has; }
TKWActionType TTargetRunnerState::GetCurrentActionType() { return Snapshot().current.type; }
bool TTargetRunnerState::GetCurrentActionCanTerminate() { return Snapshot().current.canTerminate; }
bool TTargetRunnerState::GetCurrentActionEngineIsRunning() { return Snapshot().current.engineIsRunning; }
bool TTargetRunnerState::GetCurrentActionCanSkipPause() { return Snapshot().currentCanSkipPause; }
bool TTargetRunnerState::GetHasNextAction() { return Snapshot().next.has; }
TKWActionType TTargetRunnerState::GetNextActionType() { return Snapshot().next.type; }

bool TTargetRunnerState::GetIsFinished() {
  return TSteppingTargetState::GetIsFinished() || !GetHasNextAction();
}

bool TTargetRunnerState::CanRun() {
  TTargetState state = GetRunState();
  return state == asStopped || state == asPaused;
}

bool TTargetRunnerState::CanStepOver() { return CanRun() && GetHasNextAction(); }

bool TTargetRunnerState::CanStepInto() {
  if (!CanRun()) return false;
  TActionSnapshot next = Snapshot().next;
  return next.has &&
         (next.type == atAsyncAction || next.type == atRunActionListAction || next.type == atIncludeProjectAction);
}

bool TTargetRunnerState::CanPause() {
  if (!IsActive()) return false;
  TSnapshot taken = Snapshot();
  if (taken.current.has) return taken.current.type != atAsyncAction;
  if (taken.next.has) return taken.next.type != atAsyncAction;
  return true;
}

bool TTargetRunnerState::CanStop() {
  TTargetState state = GetRunState();
  return state == asPaused || state == asStepping || state == asRunning;
}

bool TTargetRunnerState::CanTerminateAction() {
  TSnapshot taken = Snapshot();
  const TActionSnapshot* action = taken.current.has ? &taken.current : taken.next.has ? &taken.next : nullptr;
  if (!action) return false;
  return GetCanTerminate() && (action->canTerminate || action->engineIsRunning);
}

bool TTargetRunnerState::CanSkipPauseInterval() {
  if (!IsActive()) return false;
  TSnapshot taken = Snapshot();
  return taken.next.has && taken.currentCanSkipPause;
}

std::shared_ptr<ISteppingTargetState> TTargetRunnerState::Clone() {
  auto copy = std::make_shared<TTargetRunnerState>(provider_);
  copy->Assign(*this);
  return copy;
}

void TTargetRunnerState::Assign(TSteppingTargetState& source) {
  TSteppingTargetState::Assign(source);
  auto* runnerSource = dynamic_cast<TTargetRunnerState*>(&source);
  if (!runnerSource || runnerSource == this) return;
  TSnapshot taken = runnerSource->Snapshot();
  std::lock_guard lock(StateLock());
  snapshot_ = taken;
}

}  // namespace quillon
