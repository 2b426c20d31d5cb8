/*
 * Passes the stepping protocol on to whatever NestedDebugTarget returns at that moment; the class
 * itself adds no run state beyond a fallback state object. Each forwarding method asks for the
 * wrapped target once and keeps the shared pointer for the whole call, so the null test and the
 * forwarded call concern the same live object even if the wrapper's answer changes meanwhile. With
 * nothing wrapped, queries give neutral values and commands are dropped.
 */
#include "core/stepping/debug_target_nested.h"

#include "core/stepping/target_runner_state.h"

namespace quillon {

std::shared_ptr<ISteppingTargetState> TDebugTargetNested::FallBackState() {
  // Made on first need and only once, even when several threads ask together. Later calls return
  // the same object, so a state set through HandleCompleted is still there at the next query.
  std::call_once(fallBackMade_, [this] { fallBackState_ = std::make_shared<TTargetRunnerState>(); });
  return fallBackState_;
}

std::shared_ptr<ISteppingTargetState> TDebugTargetNested::GetStepState() {
  if (std::shared_ptr<IStepperTarget> nested = NestedDebugTarget()) return nested->GetStepState();
  return FallBackState();
}

std::shared_ptr<ITargetParamValueList> TDebugTargetNested::GetParamValues() {
  std::shared_ptr<IStepperTarget> nested = NestedDebugTarget();
  return nested ? nested->GetParamValues() : nullptr;
}

void TDebugTargetNested::SetParamValues(const std::shared_ptr<ITargetParamValueList>& params) {
  if (std::shared_ptr<IStepperTarget> nested = NestedDebugTarget()) nested->SetParamValues(params);
}

bool TDebugTargetNested::GetRunResult() {
  std::shared_ptr<IStepperTarget> nested = NestedDebugTarget();
  // True without a target, so a wrapper that has run nothing doesn't count as failed.
  return nested ? nested->GetRunResult() : true;
}

std::shared_ptr<ITarget> TDebugTargetNested::GetTarget() {
  std::shared_ptr<IStepperTarget> nested = NestedDebugTarget();
  return nested ? nested->GetTarget() : nullptr;
}

std::shared_ptr<IVariableNameSpace> TDebugTargetNested::GetVariableNamespace() {
  std::shared_ptr<IStepperTarget> nested = NestedDebugTarget();
  return nested ? nested->GetVariableNamespace() : nullptr;
}

void TDebugTargetNested::SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) {
  if (std::shared_ptr<IStepperTarget> nested = NestedDebugTarget()) nested->SetVariableNamespace(value);
}

TSteppingCommand TDebugTargetNested::WaitForCommand() {
  std::shared_ptr<IStepperTarget> nested = NestedDebugTarget();
  // Run lets the caller go on, as there is no target whose command could be awaited.
  return nested ? nested->WaitForCommand() : TSteppingCommand::Run;
}

void TDebugTargetNested::SendRunCommand() {
  if (std::shared_ptr<IStepperTarget> nested = NestedDebugTarget()) nested->SendRunCommand();
}

void TDebugTargetNested::SendStepIntoCommand() {
  if (std::shared_ptr<IStepperTarget> nested = NestedDebugTarget()) nested->SendStepIntoCommand();
}

void TDebugTargetNested::SendStepOverCommand() {
  if (std::shared_ptr<IStepperTarget> nested = NestedDebugTarget()) nested->SendStepOverCommand();
}

void TDebugTargetNested::UpdateRunState(bool runResult, bool isPaused, bool buildStopped, bool buildStoppedResult,
                                        bool interupted, const std::string& errorMsg,
                                        const std::string& errorActionDesc) {
  if (std::shared_ptr<IStepperTarget> nested = NestedDebugTarget()) {
    nested->UpdateRunState(runResult, isPaused, buildStopped, buildStoppedResult, interupted, errorMsg,
                           errorActionDesc);
  }
}

void TDebugTargetNested::InteruptWithPause() {
  std::shared_ptr<IStepperTarget> nested = NestedDebugTarget();
  if (nested && nested->GetStepState()->CanPause()) nested->InteruptWithPause();
}

void TDebugTargetNested::InteruptWithStop() {
  std::shared_ptr<IStepperTarget> nested = NestedDebugTarget();
  if (nested && nested->GetStepState()->CanStop()) nested->InteruptWithStop();
}

void TDebugTargetNested::InteruptWithSkipPauseInterval() {
  std::shared_ptr<IStepperTarget> nested = NestedDebugTarget();
  if (nested && nested->GetStepState()->CanSkipPauseInterval()) nested->InteruptWithSkipPauseInterval();
}

void TDebugTargetNested::InteruptWithTerminateAction() {
  std::shared_ptr<IStepperTarget> nested = NestedDebugTarget();
  if (!nested || !nested->GetStepState()->CanTerminateAction()) return;
  nested->InteruptWithTerminateAction();
  // The state is asked for again after the command, so the notification gets the target's current
  // state and not the one tested above.
  DoOnProcessCommandsComplete(*nested, *nested->GetStepState());
}

void TDebugTargetNested::HandleInteruptWithStop(IStepper& stepper) {
  std::shared_ptr<IStepperTarget> nested = NestedDebugTarget();
  if (nested && nested->GetStepState()->CanPause()) nested->HandleInteruptWithStop(stepper);
}

void TDebugTargetNested::HandleCompleted() {
  // Acts on the wrapped target's state, or on the fallback when there is none; a state that
  // doesn't offer the setter interface is left as it is.
  if (auto setter = std::dynamic_pointer_cast<ISteppingTargetStateSetter>(GetStepState())) setter->SetTo(asStopped);
}

}  // namespace quillon
