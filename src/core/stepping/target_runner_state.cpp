/*
 * Answers which commands a runner accepts at the moment, from its run state and a small picture of
 * its next and current action. The picture is packed into one atomic 64-bit word, so a question
 * asks nothing of the actions themselves and needs no lock. The setters question an action once
 * and swap its bits in; later changes to the current action arrive through setters of their own.
 * Each command question takes a reading and passes it to a rule that looks at nothing else, and
 * the summary applies the same rules to one shared reading.
 */
#include "core/stepping/target_runner_state.h"

#include <utility>

#include "core/actions/base_action.h"
#include "core/base/exception.h"
#include "core/scripting/script_engine.h"
#include "core/stepping/summary_state.h"

namespace quillon {

// The provider may be empty; Provider() then looks up the process's one when it is needed.
TTargetRunnerState::TTargetRunnerState(std::shared_ptr<IKWScriptEngineProvider> provider)
    : provider_(std::move(provider)) {}

namespace {

// One action's part: bit 0 has, 1 canTerminate, 2 engineIsRunning, bits 8-15 the type.
constexpr int kSnapshotNextShift = 0;
// The current action's 16 bits lie directly above those of the next action, and the pause flag
// takes the first bit above both.
constexpr int kSnapshotCurrentShift = 16;
constexpr uint64_t kSnapshotPartMask = 0xFFFF;
constexpr uint64_t kSnapshotCanSkipPauseBit = uint64_t(1) << 32;
// PackAction casts the type to uint8_t, so a larger value would lose its high bits.
static_assert(static_cast<int>(atIncludeProjectAction) <= 0xFF, "an action type fits in eight bits");

// The host's questions read single bits of the packed snapshot (a summary asks ten of them at
// every change of state) rather than unpacking it whole.
constexpr uint64_t kHasBit = 1;
// These values must match the shifts in PackAction and the literals in Unpack.
constexpr uint64_t kCanTerminateBit = 2;
constexpr uint64_t kEngineIsRunningBit = 4;

uint64_t NextPart(uint64_t packed) { return (packed >> kSnapshotNextShift) & kSnapshotPartMask; }
uint64_t CurrentPart(uint64_t packed) { return (packed >> kSnapshotCurrentShift) & kSnapshotPartMask; }
// Means something only when the part's has bit is set; an empty part yields the type of a default
// snapshot.
TKWActionType TypeOf(uint64_t part) { return static_cast<TKWActionType>((part >> 8) & 0xFF); }

}  // namespace

// An action that can be terminated, has no running engine and is of type 7 packs to 1 | 2 | 0x700
// = 0x703; as the current action it ends up as 0x07030000.
uint64_t TTargetRunnerState::PackAction(const TActionSnapshot& action) {
  return uint64_t(action.has) | uint64_t(action.canTerminate) << 1 | uint64_t(action.engineIsRunning) << 2 |
         uint64_t(static_cast<uint8_t>(action.type)) << 8;
}

uint64_t TTargetRunnerState::Pack(const TSnapshot& snapshot) {
  return PackAction(snapshot.next) << kSnapshotNextShift | PackAction(snapshot.current) << kSnapshotCurrentShift |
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
  // The shifted word still carries higher bits, but unpackAction reads just bits 0 to 2 and 8 to
  // 15, so no mask is needed.
  snapshot.next = unpackAction(packed >> kSnapshotNextShift);
  snapshot.current = unpackAction(packed >> kSnapshotCurrentShift);
  snapshot.currentCanSkipPause = packed & kSnapshotCanSkipPauseBit;
  return snapshot;
}

uint64_t TTargetRunnerState::Packed() const { return snapshot_.load(std::memory_order_acquire); }

// Changes the word by reading, altering and exchanging it. The change runs again whenever another
// thread got in between, so it must touch nothing but the snapshot it is given.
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

// Clears the bits of mask and sets the given ones, leaving the rest as other threads last wrote
// them. The bits must lie within mask, or they would leak into a neighbouring part.
void TTargetRunnerState::ReplaceSnapshotBits(uint64_t mask, uint64_t bits) {
  uint64_t packed = snapshot_.load(std::memory_order_relaxed);
  // A failed exchange loads the present word into packed, so the loop needs no body.
  while (!snapshot_.compare_exchange_weak(packed, (packed & ~mask) | bits, std::memory_order_acq_rel,
                                          std::memory_order_relaxed)) {
  }
}

// Puts the questions to the action itself, on the calling thread. A null action gives the default
// snapshot.
TTargetRunnerState::TActionSnapshot TTargetRunnerState::TakeSnapshot(const std::shared_ptr<IKWAction>& action) {
  TActionSnapshot taken;
  if (!action) return taken;
  taken.has = true;
  taken.type = action->GetActionType();
  taken.canTerminate = action->GetCanTerminate();
  auto engineIsRunning = [&action](IKWScriptEngineProvider& provider) {
    std::shared_ptr<IKWActionScriptEngine> engine = provider.FindEngineForAction(action);
    return engine && engine->IsRunning();
  };
  // The provider given lives as long as the state: asked without a reference of its own.
  if (provider_) {
    taken.engineIsRunning = engineIsRunning(*provider_);
  } else if (std::shared_ptr<IKWScriptEngineProvider> provider = Provider()) {
    taken.engineIsRunning = engineIsRunning(*provider);
  }
  // No provider registered: no engine can be lent, so none is running.
  return taken;
}

std::shared_ptr<IKWScriptEngineProvider> TTargetRunnerState::Provider() {
  if (provider_) return provider_;
  std::lock_guard lock(foundLock_);
  // The process's provider is held weakly, so this state does not keep it alive; once it is gone,
  // the next call looks it up again.
  std::shared_ptr<IKWScriptEngineProvider> found = found_.lock();
  if (found) return found;
  try {
    found = TCoreScripting::Provider();
  } catch (const Exception&) {
    // A failed lookup is not remembered, so a provider registered later is still found.
    return nullptr;
  }
  found_ = found;
  return found;
}

// A step sets both twice: each replaces its own bits of the snapshot, without unpacking it.
void TTargetRunnerState::SetNextAction(const std::shared_ptr<IKWAction>& action) {
  ReplaceSnapshotBits(kSnapshotPartMask << kSnapshotNextShift, PackAction(TakeSnapshot(action)) << kSnapshotNextShift);
}

void TTargetRunnerState::SetCurrentAction(const std::shared_ptr<IKWAction>& action) {
  // The action is questioned before the exchange starts, so a repeated exchange does not ask it
  // again.
  const uint64_t taken = PackAction(TakeSnapshot(action));
  bool canSkipPause = false;
  if (TKWAction* base = action ? action->BaseAction() : nullptr) canSkipPause = base->CanSkipPause();
  // The action's part and its pause flag change in one exchange, so no reader sees the new action
  // with the old one's flag.
  ReplaceSnapshotBits(kSnapshotPartMask << kSnapshotCurrentShift | kSnapshotCanSkipPauseBit,
                      taken << kSnapshotCurrentShift | (canSkipPause ? kSnapshotCanSkipPauseBit : 0));
}

void TTargetRunnerState::SetCurrentActionCanSkipPause(bool value) {
  ReplaceSnapshotBits(kSnapshotCanSkipPauseBit, value ? kSnapshotCanSkipPauseBit : 0);
}

void TTargetRunnerState::SetCurrentActionEngineIsRunning(bool value) {
  UpdateSnapshot([&](TSnapshot& snapshot) {
    // Tested inside the exchange: if the current action is cleared in the meantime, the value is
    // dropped rather than attached to an empty part.
    if (snapshot.current.has) snapshot.current.engineIsRunning = value;
  });
}

void TTargetRunnerState::SetCurrentActionCanTerminate(bool value) {
  UpdateSnapshot([&](TSnapshot& snapshot) {
    if (snapshot.current.has) snapshot.current.canTerminate = value;
  });
}

bool TTargetRunnerState::GetHasCurrentAction() { return CurrentPart(Packed()) & kHasBit; }
TKWActionType TTargetRunnerState::GetCurrentActionType() { return TypeOf(CurrentPart(Packed())); }
bool TTargetRunnerState::GetCurrentActionCanTerminate() { return CurrentPart(Packed()) & kCanTerminateBit; }
bool TTargetRunnerState::GetCurrentActionEngineIsRunning() { return CurrentPart(Packed()) & kEngineIsRunningBit; }
bool TTargetRunnerState::GetCurrentActionCanSkipPause() { return Packed() & kSnapshotCanSkipPauseBit; }
bool TTargetRunnerState::GetHasNextAction() { return NextPart(Packed()) & kHasBit; }
TKWActionType TTargetRunnerState::GetNextActionType() { return TypeOf(NextPart(Packed())); }

// A runner without a next action counts as finished whatever its run state.
bool TTargetRunnerState::GetIsFinished() {
  return TSteppingTargetState::GetIsFinished() || !GetHasNextAction();
}

// Three separate loads: the packed word is consistent in itself, but the run state may be from a
// slightly different moment.
TTargetRunnerState::TReading TTargetRunnerState::Read() {
  return {TSteppingTargetState::GetRunState(), TSteppingTargetState::GetCanTerminate(), Packed()};
}

bool TTargetRunnerState::IsActiveIn(const TReading& reading) {
  return reading.runState == asStepping || reading.runState == asRunning;
}

bool TTargetRunnerState::CanRunIn(const TReading& reading) {
  return reading.runState == asStopped || reading.runState == asPaused;
}

// Unlike a plain run, a step over needs a next action to be set already.
bool TTargetRunnerState::CanStepOverIn(const TReading& reading) {
  return CanRunIn(reading) && (NextPart(reading.packed) & kHasBit);
}

bool TTargetRunnerState::CanStepIntoIn(const TReading& reading) {
  if (!CanRunIn(reading)) return false;
  const uint64_t next = NextPart(reading.packed);
  const TKWActionType type = TypeOf(next);
  return (next & kHasBit) &&
         (type == atAsyncAction || type == atRunActionListAction || type == atIncludeProjectAction);
}

bool TTargetRunnerState::CanPauseIn(const TReading& reading) {
  if (!IsActiveIn(reading)) return false;
  const uint64_t packed = reading.packed;
  // The current action decides; the next one is consulted only when there is none, and with
  // neither a pause is allowed.
  if (CurrentPart(packed) & kHasBit) return TypeOf(CurrentPart(packed)) != atAsyncAction;
  if (NextPart(packed) & kHasBit) return TypeOf(NextPart(packed)) != atAsyncAction;
  return true;
}

bool TTargetRunnerState::CanStopIn(const TReading& reading) {
  return reading.runState == asPaused || reading.runState == asStepping || reading.runState == asRunning;
}

bool TTargetRunnerState::CanTerminateActionIn(const TReading& reading) {
  const uint64_t packed = reading.packed;
  const bool isCurrent = CurrentPart(packed) & kHasBit;
  // The next action stands in when none is current. An engine running for it does not suffice
  // alone, as it does for the current one: the last line also asks for reading.canTerminate.
  const uint64_t action = isCurrent ? CurrentPart(packed) : NextPart(packed);
  if (!(action & kHasBit)) return false;
  // A running event script ends by interrupting its engine, also before the terminate window
  // opens (a Condition runs before it).
  if (isCurrent && (action & kEngineIsRunningBit)) return true;
  return reading.canTerminate && (action & (kCanTerminateBit | kEngineIsRunningBit));
}

bool TTargetRunnerState::CanSkipPauseIntervalIn(const TReading& reading) {
  if (!IsActiveIn(reading)) return false;
  // The pause flag describes the current action, yet a next action must be set as well.
  return (NextPart(reading.packed) & kHasBit) && (reading.packed & kSnapshotCanSkipPauseBit);
}

// Each of these takes a reading of its own, so two calls in a row may answer for different
// moments; SummaryAnswers avoids that.
bool TTargetRunnerState::CanRun() { return CanRunIn(Read()); }
bool TTargetRunnerState::CanStepOver() { return CanStepOverIn(Read()); }
bool TTargetRunnerState::CanStepInto() { return CanStepIntoIn(Read()); }
bool TTargetRunnerState::CanPause() { return CanPauseIn(Read()); }
bool TTargetRunnerState::CanStop() { return CanStopIn(Read()); }
bool TTargetRunnerState::CanTerminateAction() { return CanTerminateActionIn(Read()); }
bool TTargetRunnerState::CanSkipPauseInterval() { return CanSkipPauseIntervalIn(Read()); }

uint16_t TTargetRunnerState::SummaryAnswers() {
  // One reading serves all the answers, so they cannot contradict each other. Paused before an
  // ordinary next action, with no current one and termination not allowed, it gives run, step
  // over, stop and waiting.
  const TReading reading = Read();
  uint16_t answers = 0;
  auto answer = [&answers](bool yes, TSummaryAnswer flag) {
    if (yes) answers |= flag;
  };
  answer(CanTerminateActionIn(reading), saCanTerminateAction);
  answer(CanSkipPauseIntervalIn(reading), saCanSkipPauseInterval);
  answer(CanPauseIn(reading), saCanPause);
  answer(CanRunIn(reading), saCanRun);
  answer(CanStepOverIn(reading), saCanStepOver);
  answer(CanStepIntoIn(reading), saCanStepInto);
  answer(CanStopIn(reading), saCanStop);
  answer(reading.runState == asStopped, saIsStopped);
  answer(reading.runState == asRunning, saIsRunning);
  answer(reading.runState == asPaused, saIsWaiting);
  return answers;
}

std::shared_ptr<ISteppingTargetState> TTargetRunnerState::Clone() {
  // The copy gets the provider given at construction, not one found later; if that is empty, the
  // copy does its own lookup.
  auto copy = std::make_shared<TTargetRunnerState>(provider_);
  copy->Assign(*this);
  return copy;
}

void TTargetRunnerState::Assign(TSteppingTargetState& source) {
  TSteppingTargetState::Assign(source);
  auto* runnerSource = dynamic_cast<TTargetRunnerState*>(&source);
  // A source of another kind has no snapshot to give, so after the base part is copied this state
  // keeps its own.
  if (!runnerSource || runnerSource == this) return;
  snapshot_.store(runnerSource->snapshot_.load(std::memory_order_acquire), std::memory_order_release);
}

}  // namespace quillon
