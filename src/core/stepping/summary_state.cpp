#include "core/stepping/summary_state.h"

#include "core/contracts/stepping_state_interfaces.h"

namespace quillon {

bool TSummaryState::IsDifferent(const TSummaryState& other) const {
  return FCanProcessCommands != other.FCanProcessCommands || IsDifferentFromState(other);
}

void TSummaryState::Assign(ISteppingTargetState& state) {
  FCanTerminateAction = state.CanTerminateAction();
  FCanSkipPauseInterval = state.CanSkipPauseInterval();
  FCanPause = state.CanPause();
  FCanRun = state.CanRun();
  FCanStepOver = state.CanStepOver();
  FCanStepInto = state.CanStepInto();
  FCanStop = state.CanStop();
  FCanProcessCommands = true;
  FIsStopped = state.GetIsStopped();
  FIsRunning = state.GetIsRunning();
  FIsWaiting = state.GetIsPaused();
}

bool TSummaryState::IsDifferent(ISteppingTargetState& state) const {
  TSummaryState answers;
  answers.Assign(state);
  return IsDifferentFromState(answers);
}

bool TSummaryState::IsDifferentFromState(const TSummaryState& fromState) const {
  return FCanTerminateAction != fromState.FCanTerminateAction ||
         FCanSkipPauseInterval != fromState.FCanSkipPauseInterval || FCanPause != fromState.FCanPause ||
         FCanRun != fromState.FCanRun || FCanStepOver != fromState.FCanStepOver ||
         FCanStepInto != fromState.FCanStepInto || FCanStop != fromState.FCanStop ||
         FIsStopped != fromState.FIsStopped || FIsRunning != fromState.FIsRunning ||
         FIsWaiting != fromState.FIsWaiting;
}

}  // namespace quillon
