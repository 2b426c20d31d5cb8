/*
 * Runs a target's command loop on the thread that called ProcessCommands. The start-up picks a
 * first action and passes it to the handler for the step mode; the loop then publishes the state,
 * waits for a command and dispatches it. It ends on a false run result, a stopped or finished
 * state, or a signalled cancellation token. Derived classes supply the handlers that do the work.
 */
#include "core/stepping/stepper_target_base.h"

#include "core/actions/base_action.h"
#include "core/base/exception.h"
#include "core/contracts/target_interface.h"
#include "core/stepping/base_action_or_null.h"

namespace quillon {

void TStepperTargetBase::ProcessCommands(IStepper& stepper, TSteppingMode initialStepMode,
                                         const std::shared_ptr<IKWAction>& firstAction) {
  try {
    ProcessInitialStepMode(stepper, initialStepMode, firstAction);
    ProcessCommandsUntilStopped(stepper);
    HandleCompleted();
  } catch (...) {
    // HandleCompleted is skipped when it was the start-up or the loop that raised, but the hook is
    // still told.
    if (std::shared_ptr<ISteppingTargetState> state = GetStepState()) DoOnProcessCommandsComplete(*this, *state);
    throw;
  }
  // Outside the try block, so a hook that raises is not called a second time.
  if (std::shared_ptr<ISteppingTargetState> state = GetStepState()) DoOnProcessCommandsComplete(*this, *state);
}

void TStepperTargetBase::ProcessInitialStepMode(IStepper& stepper, TSteppingMode initialStepMode,
                                                const std::shared_ptr<IKWAction>& firstAction) {
  std::shared_ptr<IKWAction> action = firstAction;
  if (!action && !FindFirstAction(action)) return;
  // Reached when the root has children but none can run; a root without children has already
  // returned quietly.
  if (!action) throw Exception("ProcessInitialStepMode - first action is nil");
  StartInStepMode(stepper, initialStepMode, action);
}

bool TStepperTargetBase::FindFirstAction(std::shared_ptr<IKWAction>& action) {
  std::shared_ptr<ITarget> target = GetTarget();
  TKWAction* root = target ? BaseActionOrNull(target->GetRootAction()) : nullptr;
  if (!root || !root->GetHasChildActions()) return false;
  action = root->GetFirstExcutableChildAction();
  return true;
}

void TStepperTargetBase::StartInStepMode(IStepper& stepper, TSteppingMode stepMode,
                                         const std::shared_ptr<IKWAction>& action) {
  switch (stepMode) {
    case TSteppingMode::None:
      HandleCommandRunFrom(stepper, action);
      break;
    case TSteppingMode::SteppingInto:
      HandleCommandStepIntoFrom(stepper, action);
      break;
    case TSteppingMode::SteppingOver:
      HandleCommandStepOverFrom(stepper, action);
      break;
  }
}

void TStepperTargetBase::ProcessCommandsUntilStopped(IStepper& stepper) {
  while (GetRunResult()) {
    std::shared_ptr<ISteppingTargetState> state = GetStepState();
    // Checked before waiting, since the start-up or last command may have ended the run and no
    // further command need come.
    if (state->GetIsStopped() || state->GetIsFinished() || InteruptHasOccurred(stepper)) break;
    // Published before the thread blocks, so listeners know the state in which the next command is
    // awaited.
    state->SendStateUpdate();
    ProcessSingleCommand(stepper, WaitForCommand());
  }
}

// A null token counts as not cancelled, so the loop goes on.
bool TStepperTargetBase::InteruptHasOccurred(IStepper& stepper) {
  CancellationTokenPtr token = stepper.GetCancellationToken();
  if (!token || !token->IsSignalled()) return false;
  HandleInteruptWithStop(stepper);
  return true;
}

void TStepperTargetBase::ProcessSingleCommand(IStepper& stepper, TSteppingCommand command) {
  switch (command) {
    case TSteppingCommand::Run:
      HandleCommandRun(stepper);
      break;
    case TSteppingCommand::StepOver:
      HandleCommandStepOver(stepper);
      break;
    case TSteppingCommand::StepInto:
      HandleCommandStepInto(stepper);
      // Sends this target its own Run for the next pass, so the list goes on after the step into.
      // If the mode has become SteppingOver, the loop waits for the next command instead.
      if (stepper.GetStepMode() != TSteppingMode::SteppingOver) SendRunCommand();
      break;
    default:
      // Pause, Stop, TerminateAction and SkipPauseInterval did their work when handed over.
      break;
  }
}

void TStepperTargetBase::DoOnProcessCommandsComplete(IStepperTarget& debugTarget, ISteppingTargetState& state) {
  if (onProcessCommandsComplete_) onProcessCommandsComplete_(debugTarget, state);
}

}  // namespace quillon
