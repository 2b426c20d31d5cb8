#include "core/stepping/summary_state.h"

#include "core/contracts/stepping_state_interfaces.h"

namespace quillon {

bool TSummaryState::IsDifferent(const TSummaryState& other) const {
  return FCanProcessCommands != other.FCanProcessCommands || IsDifferentFromState(other);
}

void TSummaryState::Assign(ISteppingTargetState& state) { *this = FromAnswers(AnswersOf(state)); }

uint16_t TSummaryState::AnswersOf(ISteppingTargetState& state) {
  uint16_t answers = 0;
  auto ask = [&answers](bool answer, TSummaryAnswer flag) {
    if (answer) answers |= flag;
  };
  ask(state.CanTerminateAction(), saCanTerminateAction);
  ask(state.CanSkipPauseInterval(), saCanSkipPauseInterval);
  ask(state.CanPause(), saCanPause);
  ask(state.CanRun(), saCanRun);
  ask(state.CanStepOver(), saCanStepOver);
  ask(state.CanStepInto(), saCanStepInto);
  ask(state.CanStop(), saCanStop);
  ask(state.GetIsStopped(), saIsStopped);
  ask(state.GetIsRunning(), saIsRunning);
  ask(state.GetIsPaused(), saIsWaiting);
  return answers;
}

TSummaryState TSummaryState::FromAnswers(uint16_t answers) {
  TSummaryState summary;
  summary.FCanTerminateAction = answers & saCanTerminateAction;
  summary.FCanSkipPauseInterval = answers & saCanSkipPauseInterval;
  summary.FCanPause = answers & saCanPause;
  summary.FCanRun = answers & saCanRun;
  summary.FCanStepOver = answers & saCanStepOver;
  summary.FCanStepInto = answers & saCanStepInto;
  summary.FCanStop = answers & saCanStop;
  summary.FCanProcessCommands = true;
  summary.FIsStopped = answers & saIsStopped;
  summary.FIsRunning = answers & saIsRunning;
  summary.FIsWaiting = answers & saIsWaiting;
  return summary;
}

uint16_t TSummaryState::Answers() const {
  auto bit = [](bool answer, TSummaryAnswer flag) { return answer ? uint16_t(flag) : uint16_t(0); };
  return bit(FCanTerminateAction, saCanTerminateAction) | bit(FCanSkipPauseInterval, saCanSkipPauseInterval) |
         bit(FCanPause, saCanPause) | bit(FCanRun, saCanRun) | bit(FCanStepOver, saCanStepOver) |
         bit(FCanStepInto, saCanStepInto) | bit(FCanStop, saCanStop) | bit(FIsStopped, saIsStopped) |
         bit(FIsRunning, saIsRunning) | bit(FIsWaiting, saIsWaiting);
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
