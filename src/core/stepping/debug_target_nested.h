// The base of targets that only wrap another target (the dependency runner, the project task)
// and forward to it; without a wrapped target they answer as a fresh, stopped list would.
#pragma once

#include <memory>
#include <mutex>

#include "core/stepping/stepper_target_base.h"

namespace quillon {

class TDebugTargetNested : public TStepperTargetBase {
 public:
  std::shared_ptr<ISteppingTargetState> GetStepState() override;
  std::shared_ptr<ITargetParamValueList> GetParamValues() override;
  void SetParamValues(const std::shared_ptr<ITargetParamValueList>& params) override;
  bool GetRunResult() override;
  std::shared_ptr<ITarget> GetTarget() override;
  std::shared_ptr<IVariableNameSpace> GetVariableNamespace() override;
  void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) override;
  TSteppingCommand WaitForCommand() override;
  void SendRunCommand() override;
  void SendStepIntoCommand() override;
  void SendStepOverCommand() override;
  void UpdateRunState(bool runResult, bool isPaused, bool buildStopped, bool buildStoppedResult, bool interupted,
                      const std::string& errorMsg, const std::string& errorActionDesc) override;
  // Forwarded only when the wrapped target's state accepts the command.
  void InteruptWithPause() override;
  void InteruptWithStop() override;
  void InteruptWithSkipPauseInterval() override;
  void InteruptWithTerminateAction() override;
  void HandleInteruptWithStop(IStepper& stepper) override;

 protected:
  // The wrapped target; none while there is nothing to wrap.
  virtual std::shared_ptr<IStepperTarget> NestedDebugTarget() = 0;
  void HandleCompleted() override;

 private:
  std::shared_ptr<ISteppingTargetState> FallBackState();

  std::once_flag fallBackMade_;
  std::shared_ptr<ISteppingTargetStateSetter> fallBackState_;
};

}  // namespace quillon
