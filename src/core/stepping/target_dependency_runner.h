// The dependency runner: every run of an action list goes through one. It runs the list's
// dependencies, each at most once per call chain and with its own parameter values, and then
// the list itself, each on its own action-list runner nested on the same stepper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/contracts/target_dependency_interface.h"
#include "core/contracts/target_dependency_runner_interface.h"
#include "core/stepping/debug_target_nested.h"
#include "core/types/action_types.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

class IKWActionContext;
class ITargetCollection;
class ITargetDependencyChain;
class ITargetsRunning;
class TTargetRunner;

enum class TStepMode : uint8_t { Run, RunFrom, StepIntoFrom, StepOverFrom, StepOver, StepInto };

class TTargetDependencyRunner : public TDebugTargetNested,
                                public ITargetDependencyRunner,
                                public std::enable_shared_from_this<TTargetDependencyRunner> {
 public:
  // parentAction: the Run Action List or Include Project action, none for a project run.
  // dependencyChain: none for a new chain. runningList: none for the action-list runner's own.
  TTargetDependencyRunner(std::shared_ptr<IKWApplicationInstance> appInstance,
                          const std::shared_ptr<IKWAction>& parentAction,
                          std::shared_ptr<ITargetDependencyChain> dependencyChain,
                          std::shared_ptr<IVariableNameSpace> variableNamespace,
                          std::shared_ptr<ITargetsRunning> runningList, std::shared_ptr<IStepper> stepper);
  ~TTargetDependencyRunner() override;

  // ---- ITargetDependencyRunner (and the stepper target's like-named operations).
  std::shared_ptr<ITargetParamValueList> GetParamValues() override { return TDebugTargetNested::GetParamValues(); }
  void SetParamValues(const std::shared_ptr<ITargetParamValueList>& params) override {
    TDebugTargetNested::SetParamValues(params);
  }
  bool CheckBreakCondition(const std::shared_ptr<IKWAction>& action) override;
  std::shared_ptr<IStepperTarget> GetDebugTarget() override;
  std::string GetErrorActionID() override;
  std::string GetErrors() override;
  std::string GetErrorActionDescription() override;
  int32_t GetErrorActionInstance() override;
  std::shared_ptr<ITarget> GetTarget() override { return target_; }
  void SetTarget(const std::shared_ptr<ITarget>& value) override;
  bool GetEnableBreakPoints() override;
  void SetEnableBreakPoints(bool value) override;
  bool GetIsAsync() override;
  void SetIsAsync(bool value) override;
  int32_t GetCallDepth() override;
  void SetCallDepth(int32_t value) override;
  TSyncMethod GetSyncMethod() override;
  void SetSyncMethod(TSyncMethod value) override;
  bool GetScriptDebuggerEnable() override;
  void SetScriptDebuggerEnable(bool value) override;
  std::shared_ptr<IKWAction> GetNextAction() override;
  void SetNextAction(const std::shared_ptr<IKWAction>& action) override;
  // The project whose lists run; the application instance's when none is set.
  void SetProject(const std::shared_ptr<IKWProject>& project) override;
  void SetDebugger(const std::shared_ptr<IStepper>& stepper) override;
  void SetApplication(const std::shared_ptr<IKWApplicationInstance>& application) override;
  void SendSetLogTitleMessage(const std::string& title) override;
  void Reset() override;
  bool TrySetNextActionToFirstAction() override;

  // ---- Further operations.
  std::shared_ptr<IKWApplicationInstance> ApplicationInstance() const { return application_; }
  std::shared_ptr<IKWActionContext> GetActionContext() const;
  std::shared_ptr<IKWAction> GetParentAction() const { return parentAction_.lock(); }
  const TTargetDependencyList& GetDependenciesToRun() const { return dependenciesToRun_; }
  void SetDependenciesToRun(TTargetDependencyList dependencies);
  std::shared_ptr<ITargetDependencyChain> GetDependencyCallChain() const { return dependencyCallChain_; }
  std::shared_ptr<ITargetDependency> GetNextEnabledDependency();
  // Through the action-list runner as a message of the parent action; without one, nothing.
  void SendMessage(const std::string& text, TStatusTag tag);
  std::string ExpandExpression(const std::string& text, const std::shared_ptr<IVariableNameSpace>& nameSpace,
                               bool raiseExceptions);
  TVariableExpanderFunc ExpandExpressionFunc();
  const std::shared_ptr<TTargetRunner>& GetTargetRunner() const { return targetRunner_; }

  // ---- The run, on the run thread.
  void InitFromStopped();
  void DoTargetRun(IStepper& stepper, TStepMode mode, const std::shared_ptr<IKWAction>& startAction);
  bool StepTargetDependency(IStepper& stepper, TStepMode mode, const std::shared_ptr<ITargetDependency>& dependency);
  bool StepTarget(IStepper& stepper, TStepMode mode, const std::string& targetID,
                  const std::shared_ptr<ITargetParamValueList>& paramValues,
                  const std::shared_ptr<IKWAction>& startAction);
  bool InternalFillParamsForTarget(const std::shared_ptr<ITarget>& target,
                                   const std::shared_ptr<ITargetParamValueList>& paramValues);
  bool InternalUpdateOutParamsFromTarget(const std::shared_ptr<ITarget>& target,
                                         const std::shared_ptr<ITargetParamValueList>& paramValues);

  // ---- Stepper target.
  void SendRunCommand() override;
  void SendStepOverCommand() override;
  void SendStepIntoCommand() override;
  void InteruptWithPause() override;
  void InteruptWithStop() override;
  void InteruptWithTerminateAction() override;
  void InteruptWithSkipPauseInterval() override;
  void HandleInteruptWithStop(IStepper& stepper) override;

 protected:
  void HandleCommandRunFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandRun(IStepper& stepper) override;
  void HandleCommandStepOverFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepIntoFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepOver(IStepper& stepper) override;
  void HandleCommandStepInto(IStepper& stepper) override;
  std::shared_ptr<IStepperTarget> NestedDebugTarget() override;

 private:
  // Starts (from stopped) or continues (from paused) a run; otherwise raises message.
  void HandleCommand(IStepper& stepper, TStepMode mode, const std::shared_ptr<IKWAction>& action,
                     const char* message);
  std::shared_ptr<IKWProject> Project() const;
  std::shared_ptr<ITargetCollection> Lists() const;
  // The name of the project's list of that ID; the ID itself when there is none.
  std::string ListName(const std::string& targetID) const;
  // holdsSecret: the value text was expanded by the caller from a text that read a secret.
  void FillParameter(const std::shared_ptr<IVariable>& parameter, const std::string& valueText, bool holdsSecret);

  std::weak_ptr<IKWAction> parentAction_;
  std::weak_ptr<IVariableNameSpace> parentActionNs_;
  std::string parentActionID_;
  std::string parentInstanceID_;
  TTargetDependencyList dependenciesToRun_;
  // The enumerator over dependenciesToRun_: the next position to look at; none when cleared.
  bool hasEnumerator_ = false;
  std::size_t enumeratorPosition_ = 0;
  std::shared_ptr<ITargetDependency> nextDependency_;
  std::shared_ptr<ITargetDependencyChain> dependencyCallChain_;
  std::shared_ptr<ITarget> target_;
  std::shared_ptr<TTargetRunner> targetRunner_;
  std::shared_ptr<IKWApplicationInstance> application_;
  std::shared_ptr<IKWProject> project_;
};

}  // namespace quillon
