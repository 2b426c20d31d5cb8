#include "core/stepping/target_runner_state.h"

#include <utility>

#include "core/actions/base_action.h"
#include "core/base/exception.h"
#include "core/scripting/script_engine.h"

namespace quillon {

TTargetRunnerState::TTargetRunnerState(std::shared_ptr<IKWScriptEngineProvider> provider)
    : provider_(std::move(provider)) {}

namespace {

// One action's part: bit 0 has, 1 canTerminate, 2 engineIsRunning, bits 8-15 the type.
constexpr int kSnapshotNextShift = 0;
constexpr int kSnapshotCurrentShift = 16;
constexpr uint64_t kSnapshotCanSkipPauseBit = uint64_t(1) << 32;
static_assert(static_cast<int>(atIncludeProjectAction) <= 0xFF, "an action type fits in eight bits");

}  // namespace

uint64_t TTargetRunnerState::Pack(const TSnapshot& snapshot) {
  auto packAction = [](const TActionSnapshot& action) {
    return uint64_t(action.has) | uint64_t(action.canTerminate) << 1 | uint64_t(action.engineIsRunning) << 2 |
           uint64_t(static_cast<uint8_t>(action.type)) << 8;
  };
  return packAction(snapshot.next) << kSnapshotNextShift | packAction(snapshot.current) << kSnapshotCurrentShift |
         (snapshot.currentCanSkipPause ? kSnapshotCanSkipPauseBit : 0);
}

TTargetRunnerState::TSnapshot TTargetRunnerState::Unpack(uint64_t packed) {
  auto unpackAction = [](uint64_t bits) {
    TActionSnapshot action;
    action.has = bits & 1;
    action.canTerminate = bits & 2;
    action.engineIsRunning = bits & 4;
    action.type = static_cast<TKWActionType>((bits >> 8) & 0xFF);
    return action;
  };
  TSnapshot snapshot;
  snapshot.next = unpackAction(packed >> kSnapshotNextShift);
  snapshot.current = unpackAction(packed >> kSnapshotCurrentShift);
  snapshot.currentCanSkipPause = packed & kSnapshotCanSkipPauseBit;
  return snapshot;
}

TTargetRunnerState::TSnapshot TTargetRunnerState::Snapshot() const {
  return Unpack(snapshot_.load(std::memory_order_acquire));
}

template <class Change>
void TTargetRunnerState::UpdateSnapshot(Change&& change) {
  uint64_t packed = snapshot_.load(std::memory_order_relaxed);
  uint64_t changed;
  do {
    TSnapshot snapshot = Unpack(packed);
    change(snapshot);
    changed = Pack(snapshot);
  } while (!snapshot_.compare_exchange_weak(packed, changed, std::memory_order_acq_rel, std::memory_order_relaxed));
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
  UpdateSnapshot([&](TSnapshot& snapshot) { snapshot.next = taken; });
}

void TTargetRunnerState::SetCurrentAction(const std::shared_ptr<IKWAction>& action) {
  TActionSnapshot taken = TakeSnapshot(action);
  bool canSkipPause = false;
  if (TKWAction* base = action ? action->BaseAction() : nullptr) canSkipPause = base->CanSkipPause();
  UpdateSnapshot([&](TSnapshot& snapshot) {
    snapshot.current = taken;
    snapshot.currentCanSkipPause = canSkipPause;
  });
}

void TTargetRunnerState::SetCurrentActionCanSkipPause(bool value) {
  UpdateSnapshot([&](TSnapshot& snapshot) { snapshot.currentCanSkipPause = value; });
}

void TTargetRunnerState::SetCurrentActionEngineIsRunning(bool value) {
  UpdateSnapshot([&](TSnapshot& snapshot) {
    if (snapshot.current.has) snapshot.current.engineIsRunning = value;
  });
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
  // A running event script ends by interrupting its engine, also before the terminate window
  // opens (a Condition runs before it).
  if (action == &taken.current && action->engineIsRunning) return true;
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
  snapshot_.store(runnerSource->snapshot_.load(std::memory_order_acquire), std::memory_order_release);
}

}  // namespace quillon
