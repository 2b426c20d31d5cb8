/*
 * Keeps what an action-list run needs and leaves behind: call parameters, namespace, target and
 * state. When a nested target ends, TStepper calls UpdateRunState, which merges that outcome into
 * this target's state. The namespace and target share one lock.
 */
#include "core/stepping/stepper_target.h"

#include <utility>

#include "core/stepping/target_runner_state.h"
#include "core/variables/target_param_values.h"

namespace quillon {

TStepperTarget::TStepperTarget(std::shared_ptr<IVariableNameSpace> variableNamespace,
                               std::shared_ptr<ITargetRunnerStateSetter> state)
    : paramValues_(std::make_shared<TTargetParamValueList>()),
      state_(state ? std::move(state) : std::make_shared<TTargetRunnerState>()),
      variableNamespace_(std::move(variableNamespace)) {}

std::shared_ptr<ITargetParamValueList> TStepperTarget::GetParamValues() { return paramValues_; }

// The list object itself is kept and refilled, so holders of GetParamValues see the new items.
// Null just empties it.
void TStepperTarget::SetParamValues(const std::shared_ptr<ITargetParamValueList>& params) {
  paramValues_->Clear();
  if (params) paramValues_->Apply(params);
}

std::shared_ptr<ITarget> TStepperTarget::GetTarget() {
  std::lock_guard lock(lock_);
  return target_;
}

void TStepperTarget::SetTarget(const std::shared_ptr<ITarget>& value) {
  std::lock_guard lock(lock_);
  target_ = value;
}

std::shared_ptr<IVariableNameSpace> TStepperTarget::GetVariableNamespace() {
  std::lock_guard lock(lock_);
  return variableNamespace_;
}

void TStepperTarget::SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) {
  std::lock_guard lock(lock_);
  variableNamespace_ = value;
}

void TStepperTarget::UpdateRunState(bool runResult, bool isPaused, bool buildStopped, bool buildStoppedResult,
                                    bool interupted, const std::string& errorMsg,
                                    const std::string& errorActionDesc) {
  if (isPaused) state_->SetTo(asPaused);
  if (interupted) state_->SetTo(asInteruptStopped);
  // Goes to the state only; GetRunResult, which the command loop tests, reads runResult_ and is
  // not changed here.
  state_->SetRunResult(runResult);
  // The first error text wins: if the state holds "A" and the nested target reports "B", "A"
  // stays; "B" is taken only when the state's text is empty.
  std::string messages = state_->GetErrorMsgs();
  if (messages.empty()) messages = errorMsg;
  std::string actionDesc = state_->GetErrorActionDesc();
  if (actionDesc.empty()) actionDesc = errorActionDesc;
  state_->SetBuildStopped(buildStopped);
  state_->SetBuildStoppedResult(buildStoppedResult);
  state_->SetErrorMsgs(messages);
  state_->SetErrorActionDesc(actionDesc);
}

void TStepperTarget::HandleCompleted() { state_->SetTo(asStopped); }

}  // namespace quillon
