// The base stepper target of a project run: the set-up chosen by the host, the nested run
// task "CentralProcessing" in which the whole run executes, the run's start and end messages,
// runs of selected actions, and the replies 20 and 99 to the host.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/cancellation_token.h"
#include "core/stepping/debug_target_nested.h"
#include "core/contracts/project_runner_messages.h"

namespace quillon {

class IKWAction;
class IKWApplicationInstance;
class IKWProject;
class ITarget;
class Task;
class TaskContext;
class TTargetDependencyRunner;

// Replies of the run to the host, sent through the worker task's owner.
inline constexpr int kProjectCommandsCompletedReply = 20;
inline constexpr int kProjectExceptionReply = 99;

class TProjectTask : public TDebugTargetNested, public std::enable_shared_from_this<TProjectTask> {
 public:
  // replyChannel: the worker task whose owner receives replies 20 and 99; the run task ends
  // into that task's inbox. token: the worker task's, which the run task shares.
  TProjectTask(std::shared_ptr<IStepper> stepper, CancellationTokenPtr token,
               std::shared_ptr<TaskContext> replyChannel);
  ~TProjectTask() override;

  // A new dependency runner over the project's start list when both are given; none else.
  // Taken by value: callers pass the task's own fields.
  void SetProject(std::shared_ptr<IKWApplicationInstance> appInstance, std::shared_ptr<IKWProject> project);

  void SetEnableBreakPoints(bool value);
  bool GetEnableBreakPoints() const { return enableBreakPoints_; }
  void SetEnableScriptDebugger(bool value);
  void SetIsAutoBuild(bool value) { isAutoBuild_ = value; }
  bool GetIsAutoBuild() const { return isAutoBuild_; }
  std::shared_ptr<ITargetParamValueList> GetParamValues() override;
  void SetParamValues(const std::shared_ptr<ITargetParamValueList>& params) override;
  bool TrySetNextActionToFirstAction() override;
  const std::shared_ptr<TTargetDependencyRunner>& GetDependencyRunner() const { return targetRunner_; }
  TProjectStartMode GetStartMode() const { return startMode_; }

  // ---- Set-up, on the host thread before a run.
  bool SetupDone() const { return setupDone_; }
  void SetupCompleted() { setupDone_ = true; }
  // Not set up, the runner stopped, the project's build status and the error counters reset.
  void Reset();
  void SetupForRun();
  void SetupForRunTargets(const std::vector<std::shared_ptr<ITarget>>& targets);
  void SetupForStepInto();
  void SetupForStepOver();
  void SetupForRunActionList(const std::shared_ptr<ITarget>& actionList);
  void SetupForRunFrom(const std::shared_ptr<ITarget>& actionList, const std::shared_ptr<IKWAction>& action);
  void SetupForRunRestart(const std::shared_ptr<ITarget>& actionList, const std::shared_ptr<IKWAction>& action);
  // A run of the selected actions of one list: clones of them (a Try with its Catch, Finally
  // and End) in a temporary list "Select Actions" inside a proxy of the project. Raises
  // "Action List is nil in TDebuggerWorker.RunSelection" when no list is known.
  void SetupForRunSelected(const std::shared_ptr<ITarget>& actionList,
                           const std::vector<std::shared_ptr<IKWAction>>& selectedActions, bool includeChildren);

  // ---- Commands, on the stepper's worker thread: start the run task or forward.
  void SendRunCommand() override;
  void SendStepIntoCommand() override;
  void SendStepOverCommand() override;

  // ---- Messages, on the run task's thread.
  // Also starts a fresh dependency call chain: every run runs every dependency once.
  void SendStartMessage(bool isRestart, const std::string& startedBy, bool isAutoStart);
  void SendEndMessage(bool buildResult, bool buildStopped, const std::string& errorActionID,
                      int32_t errorActionInstance, ISteppingTargetState& state);

 protected:
  void HandleCommandRunFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandRun(IStepper& stepper) override;
  void HandleCommandStepOverFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepIntoFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepOver(IStepper& stepper) override;
  void HandleCommandStepInto(IStepper& stepper) override;
  void DoOnProcessCommandsComplete(IStepperTarget& debugTarget, ISteppingTargetState& state) override;
  std::shared_ptr<IStepperTarget> NestedDebugTarget() override;

 private:
  // The set-up rows: the fields change only when the runner's state allows it.
  void Setup(bool allowPaused, bool allowStopped, const std::shared_ptr<ITarget>& list,
             const std::shared_ptr<IKWAction>& action, const std::vector<std::shared_ptr<ITarget>>& targets,
             TProjectStartMode mode);
  std::shared_ptr<ITarget> StartList() const;
  static std::shared_ptr<IKWAction> FirstActionOf(const std::shared_ptr<ITarget>& list);
  // Starts the run task unless one runs; false when there is nothing to run.
  bool EnsureCommandProcessorUp(int steppingMode, const std::shared_ptr<IKWAction>& startAction);
  void CommandProcessing(TaskContext& task);
  void CommandProcessingCompleted(Task& task);
  bool HasRunTask();
  void RunTargets(IStepper& stepper, const std::vector<std::shared_ptr<ITarget>>& targets);
  void RunTarget(IStepper& stepper, const std::shared_ptr<ITarget>& actionList, bool firstEntry,
                 const std::shared_ptr<IKWAction>& startAction);
  void HandleStep(IStepper& stepper, bool stepOver);
  void HandleRunnerFinish(ISteppingTargetState& state);
  // Undoes a run of a selection: the temporary list leaves the proxy, the project comes back.
  void EndRunOfSelection();
  void Reply(int id, std::any payload = {});

  bool setupDone_ = false;
  bool buildEndMessageSent_ = false;
  bool enableBreakPoints_ = false;
  bool enableScriptDebugger_ = false;
  std::mutex taskLock_;
  std::shared_ptr<Task> taskController_;  // guarded by taskLock_
  const std::shared_ptr<TaskContext> threadReplyChannel_;
  const CancellationTokenPtr cancellationToken_;
  std::shared_ptr<IKWApplicationInstance> application_;
  std::shared_ptr<TTargetDependencyRunner> targetRunner_;
  std::shared_ptr<IKWAction> runFromAction_;
  std::shared_ptr<ITarget> runFromActionList_;
  std::vector<std::shared_ptr<IKWAction>> selectedActions_;
  bool includeChildren_ = false;
  std::vector<std::shared_ptr<ITarget>> targetsToRun_;
  std::shared_ptr<IKWProject> project_;
  TProjectStartMode startMode_ = TProjectStartMode::smRun;
  bool isAutoBuild_ = false;
  std::shared_ptr<IStepper> stepper_;
  std::shared_ptr<IKWProject> originalProject_;
  // The temporary list of a run of a selection, pushed on the project's lists.
  std::shared_ptr<ITarget> pushedList_;
};

}  // namespace quillon
