// The action-list runner: runs the actions of one list one after the other on the calling
// thread, choosing each next action from the action's answers and its exception frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/base/exception.h"
#include "core/messaging/spin_wait.h"
#include "core/stepping/action_context.h"
#include "core/stepping/run_step_owner.h"
#include "core/stepping/safe_terminate_window.h"
#include "core/stepping/stepper_command_slot.h"
#include "core/stepping/stepper_target.h"

namespace quillon {

class IKWActionExceptionBlockStack;
class IKWScriptEngineProvider;
class TKWAction;
class TStepScripts;

// A command arrived in a state that does not allow it.
QUILLON_DECLARE_EXCEPTION(EActionListRunnerException, Exception);

// The stack of a thread that runs action lists (the run task, a parallel branch): nested list
// calls run on the calling thread, and 100 of them must fit.
inline constexpr std::size_t kRunThreadStackSize = std::size_t(64) << 20;

// Deeper nested calls than this end the called list before its first step.
inline constexpr int32_t kMaxCallDepth = 100;

class TTargetRunner : public TStepperTarget, private TRunStepOwner {
 public:
  // dependencyChain must be given; runningList may be empty (the runner then keeps its own).
  // provider: where lent script engines are found; the process's provider when empty.
  TTargetRunner(std::shared_ptr<IKWApplicationInstance> applicationInstance,
                std::shared_ptr<IVariableNameSpace> variableNamespace,
                std::shared_ptr<ITargetDependencyChain> dependencyChain,
                std::shared_ptr<ITargetsRunning> runningList, std::shared_ptr<IStepper> stepper,
                std::shared_ptr<IKWScriptEngineProvider> provider = {});
  ~TTargetRunner() override;

  // ---- Settings of the runner's owner.
  int32_t GetCallDepth() const;
  void SetCallDepth(int32_t value);
  bool GetEnableBreakPoints() const { return enableBreakPoints_; }
  void SetEnableBreakPoints(bool value);
  bool GetIsAsync() const { return isAsync_; }
  void SetIsAsync(bool value);
  bool GetScriptDebuggerEnable() const { return scriptDebuggerEnable_; }
  void SetScriptDebuggerEnable(bool value);
  TSyncMethod GetSyncMethod() const { return syncMethod_; }
  void SetSyncMethod(TSyncMethod method);
  // Keeps the list and clears the fatal-error flag.
  void SetTarget(const std::shared_ptr<ITarget>& value) override;
  std::shared_ptr<ITarget> GetTarget() override { return TStepperTarget::GetTarget(); }
  // Replaces the stepper that drives the runner.
  void SetDebugger(std::shared_ptr<IStepper> stepper);
  std::shared_ptr<IKWActionContext> GetActionContext() const;
  std::shared_ptr<ITargetsRunning> GetRunningList() const;

  // ---- What the run left behind.
  std::string GetErrorActionDescription();
  std::string GetErrors();
  std::string GetErrorActionID() const { return errorActionID_; }
  int32_t GetErrorActionInstance() const { return errorActionInstance_; }
  bool GetBuildStopped();
  bool GetBuildStoppedResult();
  bool GetExitActionList() const { return exitActionList_; }
  void SetExitActionList(bool value) { exitActionList_ = value; }
  bool GetFatalActionError() const { return fatalActionError_; }
  bool GetExceptionOccurred() override { return exceptionOccurred_; }
  void SetExceptionOccurred(bool value) { exceptionOccurred_ = value; }
  std::shared_ptr<IKWActionExceptionBlockStack> GetExceptionBlockStack() const { return exceptionBlockStack_; }
  void SetExceptionBlockStack(std::shared_ptr<IKWActionExceptionBlockStack> stack);

  // ---- The next and the current action (read by the stepper's thread too).
  std::shared_ptr<IKWAction> GetNextAction() override;
  void SetNextAction(const std::shared_ptr<IKWAction>& action);
  std::shared_ptr<IKWAction> GetCurrentAction();
  bool TrySetNextActionToFirstAction() override;
  // Whether a breakpoint stops the run before the action.
  bool CheckBreakCondition(const std::shared_ptr<IKWAction>& action);

  // Stopped, without next action, loop or frames; an interrupted runner too.
  void Reset();
  // A status message of `action` (the caller of a nested run), sent through this runner.
  void SendMessage(const std::shared_ptr<IKWAction>& action, const std::string& text, TStatusTag tag);
  void SendSetLogTitleMessage(const std::string& title);
  // A status message of the list itself, which no action of it sends.
  void SendListMessage(const std::string& text, TStatusTag tag);

  // ---- For hosts: run chosen actions without flow control; stop at once.
  void RunSelection(const TKWActionArray& actions);
  void StopSignalled();

  // ---- Commands, from the stepper's thread.
  TSteppingCommand WaitForCommand() override;
  void SendRunCommand() override;
  void SendStepOverCommand() override;
  void SendStepIntoCommand() override;
  void InteruptWithPause() override;
  void InteruptWithStop() override;
  void InteruptWithTerminateAction() override;
  void InteruptWithSkipPauseInterval() override;
  void HandleInteruptWithStop(IStepper& stepper) override;

 protected:
  void ProcessInitialStepMode(IStepper& stepper, TSteppingMode initialStepMode,
                              const std::shared_ptr<IKWAction>& firstAction) override;
  void HandleCommandRunFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandRun(IStepper& stepper) override;
  void HandleCommandStepOverFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepIntoFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepOver(IStepper& stepper) override;
  void HandleCommandStepInto(IStepper& stepper) override;

 private:
  // TRunStepOwner.
  void ClearNextAction() override { SetNextAction(nullptr); }
  void SetRunResult(bool value) override { TStepperTarget::SetRunResult(value); }

  ITargetRunnerStateSetter& State() const { return *GetRunnerState(); }
  std::shared_ptr<IKWAction> FirstAction();
  bool RootHasChildren();
  void SetCurrentAction(const std::shared_ptr<IKWAction>& action);
  // From an interrupted state only the step to interrupted-stopped is made.
  void SetRunState(TTargetState newState);
  void ResetBuildStatus(bool resetActions);
  void StartRunAt(const std::shared_ptr<IKWAction>& action);
  void ContinueRun();
  void StepOnce();
  // The list-end message when the run is finished, then the pause message when paused.
  void SendClosingMessages();
  void SendActionListEndMessage();
  void UpdateCallStack(const std::shared_ptr<IKWAction>& action);

  // ---- The step machine.
  void DoRun();
  void DoStepInto();
  // Whether an interruption ends the list; token: the run's cancellation token, if any.
  bool CheckInterruptions(CancellationToken* token);
  bool StepAction(const std::shared_ptr<IKWAction>& action);
  // The phases of one step, over what the step has settled so far.
  struct TStepOutcome;
  void RunStep(TStepOutcome& step);
  bool PrepareStep(TStepOutcome& step);
  bool GuardStep(TStepOutcome& step);
  bool ExecuteStep(TStepOutcome& step);
  bool StoppedBeforeExecution(TStepOutcome& step);
  void RecordBuildStop(TStepOutcome& step);
  void SettleStep(TStepOutcome& step);
  bool RouteStep(TStepOutcome& step);
  void ChooseNextStep(TStepOutcome& step);
  void KeepStepErrors(TStepOutcome& step);
  void CloseStep(TStepOutcome& step);
  void OpenTerminateWindow(TStepOutcome& step);
  void CloseTerminateWindow(TStepOutcome& step);
  void DoStartAction(TStepOutcome& step);
  void DoEndAction(TKWAction& action, const std::shared_ptr<IKWAction>& ref, bool result);
  void IncrementErrorCount(TKWAction& action);
  void IncrementIgnoredErrors(TKWAction& action);
  void DoTerminateAction();
  void OnNextActionCanTerminateChanged();

  // ---- Exception frames and unwinding.
  void UpdateExceptionStack(const std::shared_ptr<IKWAction>& action);
  void StepAction_End(const std::shared_ptr<IKWAction>& action, bool& handled, bool& result);
  void StepAction_StopBuild(const std::shared_ptr<IKWAction>& action, bool& handled, bool& result);
  void StepAction_ExitTarget(const std::shared_ptr<IKWAction>& action, bool& handled);
  void StepAction_RunTarget(bool stoppedBefore, bool& handled, bool& result);
  void StepAction_ExitLoop(const std::shared_ptr<IKWAction>& action, bool& handled, bool result);
  void StepAction_IncludeProject(const std::shared_ptr<IKWAction>& action, bool stoppedBefore, bool& handled,
                                 bool& result);
  std::shared_ptr<IKWAction> HandleAction_RaiseException(const std::shared_ptr<IKWAction>& action);
  std::shared_ptr<IKWAction> HandleAction_StopBuild(const std::shared_ptr<IKWAction>& action, bool runResult);
  std::shared_ptr<IKWAction> HandleAction_ExitActionList(const std::shared_ptr<IKWAction>& action);
  std::shared_ptr<IKWAction> HandleExitLoop();
  std::shared_ptr<IKWAction> UnwindTryBlock(std::shared_ptr<IKWAction> loopNextAction);
  // An exit of a loop given up for a failure, a stop or an exit of the list.
  void AbandonExitLoop();
  void ResetRootChildren();

  std::shared_ptr<IStepper> stepper_;
  const std::shared_ptr<IKWScriptEngineProvider> provider_;
  std::shared_ptr<TStepScripts> stepScripts_;
  std::shared_ptr<TActionContext> context_;
  TStepperCommandSlot commandSlot_;
  TSafeTerminateWindow terminateWindow_;

  // The run thread's own; hosts read them between runs.
  bool exceptionOccurred_ = false;
  bool exitActionList_ = false;
  bool fatalActionError_ = false;
  bool exitingLoop_ = false;
  bool enableBreakPoints_ = true;
  bool scriptDebuggerEnable_ = false;
  bool isAsync_ = false;
  TSyncMethod syncMethod_;
  std::vector<std::shared_ptr<IKWAction>> callStack_;
  std::shared_ptr<IKWAction> loopAction_;
  std::shared_ptr<IKWAction> loopNextAction_;
  std::shared_ptr<IKWActionExceptionBlockStack> exceptionBlockStack_;
  std::string errorActionID_;
  int32_t errorActionInstance_ = 0;

  // The stepper's thread reads these while a step runs. Only the thread that runs the list
  // sets them, under actionsLock_, and it reads them without the lock. Held only to copy or
  // swap a reference: a step sets them four times.
  TSpinLock actionsLock_;
  std::shared_ptr<IKWAction> nextAction_;
  std::shared_ptr<IKWAction> currentAction_;
};

}  // namespace quillon
