// A stand-in for the run engine's side of a call: a dependency runner that is its own
// stepper target and stepping state, a stepper whose ProcessCommands runs a test callback in
// place of the nested run, and the factory that hands the runners out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/cancellation_token.h"
#include "core/contracts/run_engine_factory_interface.h"
#include "core/contracts/stepper_interfaces.h"
#include "core/contracts/stepping_state_interfaces.h"
#include "core/contracts/target_dependency_runner_interface.h"

namespace quillon::testing {

// One object plays three parts: the caller sets it up as a runner, the stepper receives it as a
// target, and the outcome can be read from it as a stepping state. All three views share the same
// fields, so what a test callback writes during the call is what the caller finds afterwards.
class TFakeCallRunner : public ITargetDependencyRunner, public IStepperTarget, public ISteppingTargetState {
 public:
  // What the caller set up.
  std::shared_ptr<ITargetParamValueList> params;
  std::shared_ptr<ITarget> target;
  std::shared_ptr<IKWProject> project;
  // Filled in by the factory when it makes the runner; there is no setter for it here.
  std::shared_ptr<ITargetDependencyChain> chain;
  // Nothing in this class counts it up, so it shows exactly what the caller passed.
  int32_t callDepth = 0;
  // The flag stopped records that a stop request reached this runner. Nothing here clears it
  // again, Reset included.
  bool isAsync = false, breakPoints = false, stopped = false;
  // What the nested run leaves.
  bool runResult = true, buildStopped = false;
  // Both texts are answered twice, through the runner's GetErrors and GetErrorActionDescription
  // and through the state's GetErrorMsgs and GetErrorActionDesc, so the two views agree.
  std::string errors, errorAction;

  // ITargetDependencyRunner and IStepperTarget
  std::shared_ptr<ITargetParamValueList> GetParamValues() override { return params; }
  void SetParamValues(const std::shared_ptr<ITargetParamValueList>& value) override { params = value; }
  bool CheckBreakCondition(const std::shared_ptr<IKWAction>&) override { return false; }
  // The aliasing constructor shares ownership with self_ while pointing at the IStepperTarget part
  // of this object, so the returned pointer keeps the runner alive. SetSelf must have run before:
  // with an empty self_ the result would be non-null but own nothing.
  std::shared_ptr<IStepperTarget> GetDebugTarget() override { return std::shared_ptr<IStepperTarget>(self_.lock(), this); }
  std::string GetErrorActionID() override { return {}; }
  std::string GetErrors() override { return errors; }
  std::string GetErrorActionDescription() override { return errorAction; }
  int32_t GetErrorActionInstance() override { return 0; }
  std::shared_ptr<ITarget> GetTarget() override { return target; }
  void SetTarget(const std::shared_ptr<ITarget>& value) override { target = value; }
  bool GetEnableBreakPoints() override { return breakPoints; }
  void SetEnableBreakPoints(bool value) override { breakPoints = value; }
  bool GetIsAsync() override { return isAsync; }
  void SetIsAsync(bool value) override { isAsync = value; }
  int32_t GetCallDepth() override { return callDepth; }
  void SetCallDepth(int32_t value) override { callDepth = value; }
  TSyncMethod GetSyncMethod() override { return sync_; }
  void SetSyncMethod(TSyncMethod value) override { sync_ = std::move(value); }
  bool GetScriptDebuggerEnable() override { return false; }
  void SetScriptDebuggerEnable(bool) override {}
  std::shared_ptr<IKWAction> GetNextAction() override { return nullptr; }
  void SetNextAction(const std::shared_ptr<IKWAction>&) override {}
  void SetProject(const std::shared_ptr<IKWProject>& value) override { project = value; }
  void SetDebugger(const std::shared_ptr<IStepper>&) override {}
  void SetApplication(const std::shared_ptr<IKWApplicationInstance>&) override {}
  void SendSetLogTitleMessage(const std::string&) override {}
  void Reset() override {}
  // No first action is looked up; true lets a caller that checks the answer carry on as it would
  // with a list that has one.
  bool TrySetNextActionToFirstAction() override { return true; }
  // Hands out this same object, not a snapshot, so a caller holding the state sees later changes
  // to the errors or to buildStopped.
  std::shared_ptr<ISteppingTargetState> GetStepState() override {
    return std::shared_ptr<ISteppingTargetState>(self_.lock(), this);
  }
  // A stopped build counts as a failure whatever runResult says: with both flags true the answer
  // is false.
  bool GetRunResult() override { return runResult && !buildStopped; }
  std::shared_ptr<IVariableNameSpace> GetVariableNamespace() override { return nullptr; }
  void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>&) override {}
  void SendRunCommand() override {}
  void SendStepOverCommand() override {}
  void SendStepIntoCommand() override {}
  void HandleInteruptWithStop(IStepper&) override {}
  void InteruptWithPause() override {}
  // Only notes the request. It does not end onCall, so a callback that should react to a stop has
  // to look at the flag itself.
  void InteruptWithStop() override { stopped = true; }
  void InteruptWithTerminateAction() override {}
  void InteruptWithSkipPauseInterval() override {}
  TSteppingCommand WaitForCommand() override { return TSteppingCommand{}; }
  void ProcessCommands(IStepper&, TSteppingMode, const std::shared_ptr<IKWAction>&) override {}
  void UpdateRunState(bool, bool, bool, bool, bool, const std::string&, const std::string&) override {}

  // ISteppingTargetState
  bool GetIsPaused() override { return false; }
  bool GetIsPausing() override { return false; }
  // The state answers are constants: it claims to be running even after a stop request or once the
  // call is over. The outcome has to be taken from GetRunResult, GetBuildStopped and the error
  // texts.
  bool GetIsRunning() override { return true; }
  bool GetIsStepping() override { return false; }
  bool GetIsStopped() override { return false; }
  bool GetIsStopping() override { return false; }
  bool GetIsInteruptedStopping() override { return false; }
  bool GetIsInteruptedStopped() override { return false; }
  bool GetIsFinished() override { return false; }
  TOnSteppingStateChanged GetOnStateChanged() override { return nullptr; }
  void SetOnStateChanged(TOnSteppingStateChanged) override {}
  bool GetIsDebugging() override { return false; }
  bool GetBuildStopped() override { return buildStopped; }
  // Fixed at false, so a callback that sets buildStopped stands for a stop with failure, in line
  // with GetRunResult.
  bool GetBuildStoppedResult() override { return false; }
  std::string GetErrorActionDesc() override { return errorAction; }
  std::string GetErrorMsgs() override { return errors; }
  // These answers fit a target in mid-run: it can be paused, stopped or have its action
  // terminated, but not started or stepped.
  bool CanRun() override { return false; }
  bool CanStepOver() override { return false; }
  bool CanStepInto() override { return false; }
  bool CanPause() override { return true; }
  bool CanStop() override { return true; }
  bool CanTerminateAction() override { return true; }
  bool CanSkipPauseInterval() override { return false; }
  // Gives the live object again, so a clone keeps changing along with the runner.
  std::shared_ptr<ISteppingTargetState> Clone() override { return GetStepState(); }
  void SendStateUpdate() override {}
  void ResetErrors() override {}
  TTargetState GetRunState() override { return TTargetState{}; }

  // Has to be called after make_shared and before GetDebugTarget or GetStepState, which build
  // their pointers from it.
  void SetSelf(const std::shared_ptr<TFakeCallRunner>& self) { self_ = self; }

 private:
  // Weak, because a shared pointer to itself would keep the runner from ever being freed.
  std::weak_ptr<TFakeCallRunner> self_;
  // Held only for GetSyncMethod; this class does not call it.
  TSyncMethod sync_;
};

// ProcessCommands runs onCall with the runner whose target it was given.
class TFakeCallStepper : public IStepper {
 public:
  // May stay empty; a call then returns at once and leaves the runner's preset outcome, a success
  // without errors.
  std::function<void(TFakeCallRunner& runner)> onCall;
  // Holds one entry for each NewDependencyRunner call, in order, and keeps the runners alive after
  // the call so that a test can inspect them.
  std::vector<std::shared_ptr<TFakeCallRunner>> runners;  // filled by the factory

  // Runs the callback on the calling thread, so the nested run is over when this returns. The
  // target is cast back to the concrete fake because the callback works on its fields; a null
  // target or one of another type gives a null cast and the callback is skipped.
  void ProcessCommands(const std::shared_ptr<IStepperTarget>& target, TSteppingMode, const std::shared_ptr<IKWAction>&) override {
    auto* runner = dynamic_cast<TFakeCallRunner*>(target.get());
    if (onCall && runner) onCall(*runner);
  }
  // No stack is kept: a push is dropped, popping and peeking give null, and the count stays at 0.
  void PushTarget(const std::shared_ptr<IStepperTarget>&) override {}
  void UpdateStackTarget(bool, bool, bool, bool, bool, const std::string&, const std::string&) override {}
  std::shared_ptr<IStepperTarget> PopTarget() override { return nullptr; }
  std::shared_ptr<IStepperTarget> PeekTarget() override { return nullptr; }
  int32_t TargetCount() override { return 0; }
  void Init(const std::shared_ptr<IStepperTarget>&) override {}
  void TargetUpdated() override {}
  void Reset() override {}
  CancellationTokenPtr GetCancellationToken() override { return nullptr; }
  // Answers false and leaves the instance passed by reference as it was.
  bool OpenProject(std::shared_ptr<IKWApplicationInstance>&, const std::string&,
                   const std::shared_ptr<IKWApplicationInstance>&, bool, bool) override {
    return false;
  }
  bool ReleaseProject(const std::shared_ptr<IKWApplicationInstance>&,
                      const std::shared_ptr<IKWApplicationInstance>&) override {
    return false;
  }
  void ProjectReady(const std::shared_ptr<IKWApplicationInstance>&) override {}
  TSteppingMode GetStepMode() override { return TSteppingMode{}; }
  TOnOpenProject GetOnOpenProject() override { return nullptr; }
  void SetOnOpenProject(TOnOpenProject) override {}
  TOnReleaseProject GetOnReleaseProject() override { return nullptr; }
  void SetOnReleaseProject(TOnReleaseProject) override {}
  TOnProjectReady GetOnProjectReady() override { return nullptr; }
  void SetOnProjectReady(TOnProjectReady) override {}
  // Calls the method in place, with no change of thread, so its effects are complete on return.
  void InternalSync(const std::function<void()>& method) override { method(); }
  std::shared_ptr<Task> CreateOmniTask(const std::string&, const std::shared_ptr<TaskMessageQueue>&) override {
    return nullptr;
  }
};

// Makes the fake runners and lists them in the stepper it shares with the test, which is how the
// test reaches them. What it answers for instances, branch lists and branch threads is null, so it
// suits nested calls only.
class TFakeCallRunnerFactory : public IKWRunEngineFactory {
 public:
  explicit TFakeCallRunnerFactory(std::shared_ptr<TFakeCallStepper> stepper) : stepper_(std::move(stepper)) {}
  std::shared_ptr<ITargetDependencyRunner> NewDependencyRunner(
      const std::shared_ptr<IKWApplicationInstance>&, const std::shared_ptr<IKWAction>&,
      const std::shared_ptr<ITargetDependencyChain>& chain, const std::shared_ptr<IVariableNameSpace>&,
      const std::shared_ptr<ITargetsRunning>&, const std::shared_ptr<IStepper>&) override {
    auto runner = std::make_shared<TFakeCallRunner>();
    runner->SetSelf(runner);
    // Of the arguments only the chain is kept, so that a test can check which one the caller
    // handed on.
    runner->chain = chain;
    stepper_->runners.push_back(runner);
    return runner;
  }
  std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool) override { return nullptr; }
  std::shared_ptr<ITarget> NewBranchActionList(const std::string&, const std::shared_ptr<IVariableNameSpace>&) override {
    return nullptr;
  }
  std::shared_ptr<IKWBranchThread> NewBranchThread(const std::shared_ptr<IKWProject>&, const std::shared_ptr<ITarget>&,
                                                   const std::shared_ptr<IKWApplicationInstance>&,
                                                   const std::shared_ptr<IVariableNameSpace>&,
                                                   const std::shared_ptr<ITargetDependencyChain>&,
                                                   const CancellationTokenPtr&, TBranchEndCallback) override {
    return nullptr;
  }

 private:
  std::shared_ptr<TFakeCallStepper> stepper_;
};

}  // namespace quillon::testing
