// The eleven flags that tell a host which commands it may send now; the stepper keeps one and
// posts a copy to the host whenever it changes.
#pragma once

namespace quillon {

class ISteppingTargetState;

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
};

}  // namespace quillon
