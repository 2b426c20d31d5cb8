// The eleven flags that tell a host which commands it may send now; the stepper keeps one and
// posts a copy to the host whenever it changes.
#pragma once

#include <cstdint>

namespace quillon {

class ISteppingTargetState;

// A target state's answers to the summary's questions, one bit each; FCanProcessCommands is
// always true for a state that answers. A stepper compares them in one step.
enum TSummaryAnswer : uint16_t {
  saCanTerminateAction = 1 << 0,
  saCanSkipPauseInterval = 1 << 1,
  saCanPause = 1 << 2,
  saCanRun = 1 << 3,
  saCanStepOver = 1 << 4,
  saCanStepInto = 1 << 5,
  saCanStop = 1 << 6,
  saIsStopped = 1 << 7,
  saIsRunning = 1 << 8,
  saIsWaiting = 1 << 9,
};

struct TSummaryState {
  bool FCanTerminateAction = false;
  bool FCanSkipPauseInterval = false;
  bool FCanPause = false;
  bool FCanRun = true;
  bool FCanStepOver = false;
  bool FCanStepInto = false;
  bool FCanStop = false;
  bool FCanProcessCommands = true;
  bool FIsStopped = true;
  bool FIsRunning = false;
  bool FIsWaiting = false;

  void Assign(const TSummaryState& source) { *this = source; }
  bool IsDifferent(const TSummaryState& other) const;
  // A target state's answers; a target that answers accepts commands.
  void Assign(ISteppingTargetState& state);
  // Compares the ten flags a target state answers.
  bool IsDifferent(ISteppingTargetState& state) const;
  // Compares every flag but FCanProcessCommands.
  bool IsDifferentFromState(const TSummaryState& fromState) const;

  // The state's answers, asked one question at a time.
  static uint16_t AnswersOf(ISteppingTargetState& state);
  // The summary of a state that gave these answers.
  static TSummaryState FromAnswers(uint16_t answers);
  // The answers this summary holds (FCanProcessCommands aside).
  uint16_t Answers() const;
};

}  // namespace quillon
