// The base of targets that own their state, call parameters and namespace (the action-list
// runner): it keeps the run result and takes over the outcome of nested targets.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "core/stepping/stepper_target_base.h"

namespace quillon {

class TStepperTarget : public TStepperTargetBase {
 public:
  // The state is a new action-list runner state; parameter values start empty.
  explicit TStepperTarget(std::shared_ptr<IVariableNameSpace> variableNamespace,
                          std::shared_ptr<ITargetRunnerStateSetter> state = {});

  std::shared_ptr<ITargetParamValueList> GetParamValues() override;
  // Empties the own list, then takes the given list's items.
  void SetParamValues(const std::shared_ptr<ITargetParamValueList>& params) override;
  std::shared_ptr<ISteppingTargetState> GetStepState() override { return state_; }
  bool GetRunResult() override { return runResult_.load(); }
  std::shared_ptr<ITarget> GetTarget() override;
  std::shared_ptr<IVariableNameSpace> GetVariableNamespace() override;
  void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) override;
  // An interrupted return wins over a paused one; error texts the state holds stay.
  void UpdateRunState(bool runResult, bool isPaused, bool buildStopped, bool buildStoppedResult, bool interupted,
                      const std::string& errorMsg, const std::string& errorActionDesc) override;

  const std::shared_ptr<ITargetRunnerStateSetter>& GetRunnerState() const { return state_; }
  virtual void SetTarget(const std::shared_ptr<ITarget>& value);
  // A flag on its own: release is all a reader on another thread needs, and a run sets it
  // at every step.
  void SetRunResult(bool value) { runResult_.store(value, std::memory_order_release); }

 protected:
  void HandleCompleted() override;

 private:
  std::shared_ptr<ITargetParamValueList> paramValues_;
  const std::shared_ptr<ITargetRunnerStateSetter> state_;
  std::atomic<bool> runResult_{true};
  // The namespace and list are set on the run thread and read by the stepper's.
  std::mutex lock_;
  std::shared_ptr<IVariableNameSpace> variableNamespace_;  // guarded by lock_
  std::shared_ptr<ITarget> target_;                       // guarded by lock_
};

}  // namespace quillon
