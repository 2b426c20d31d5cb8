// The control surface through which a host runs a loaded project: it starts the stepper in a
// worker task "ProjectRunner", sends it the host's commands and receives its replies (20
// command processing completed, 50 a summary of the run's state, 99 an exception) in Pump.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/cancellation_token.h"
#include "core/base/exception.h"
#include "core/base/task_message.h"
#include "core/stepping/summary_state.h"

namespace quillon {

class IKWApplicationInstance;
class IKWProject;
class IStepper;
class ITarget;
class Task;
class TaskContext;
class TaskMonitor;
class TEvent;
class TProjectTask;

// A call-order fault of the project runner.
QUILLON_DECLARE_EXCEPTION(EProjectRunnerException, Exception);

// Which commands the host may offer now: the last summary the run posted, and nothing at all
// without both a project and a worker task.
class TProjectRunnerState {
 public:
  bool CanRun() const { return Ready() && projectState_.FCanRun; }
  bool CanPause() const { return Ready() && projectState_.FCanPause; }
  bool CanStop() const { return Ready() && projectState_.FCanStop; }
  bool CanStepInto() const { return Ready() && projectState_.FCanStepInto; }
  bool CanStepOver() const { return Ready() && projectState_.FCanStepOver; }
  bool CanSkipPauseInterval() const { return Ready() && projectState_.FCanSkipPauseInterval; }
  bool CanTerminateAction() const { return Ready() && projectState_.FCanTerminateAction; }
  bool CanProcessCommands() const { return Ready() && projectState_.FCanProcessCommands; }
  bool IsRunning() const { return Ready() && projectState_.FIsRunning; }
  bool IsStopped() const { return Ready() && projectState_.FIsStopped; }
  bool IsWaiting() const { return Ready() && projectState_.FIsWaiting; }

  void SetProjectState(const TSummaryState& state) { projectState_ = state; }
  void SetHasProject(bool value) { hasProject_ = value; }
  void SetHasController(bool value) { hasController_ = value; }

 private:
  bool Ready() const { return hasProject_ && hasController_; }

  bool hasProject_ = false;
  bool hasController_ = false;
  TSummaryState projectState_;
};

// Owned by the host; every operation is called on the host's thread.
class TProjectRunner {
 public:
  using TNotifyEvent = std::function<void(TProjectRunner& sender)>;

  TProjectRunner();
  TProjectRunner(const TProjectRunner&) = delete;
  TProjectRunner& operator=(const TProjectRunner&) = delete;
  virtual ~TProjectRunner();

  // Binds the stepper and starts its worker task; raises EProjectRunnerException when a
  // stepper is already bound or the stepper is not a task worker.
  void Init(const std::shared_ptr<IStepper>& stepper);
  // A new project task for both; without either the runner stays without a project.
  void SetProject(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                  const std::shared_ptr<IKWProject>& project);
  // The lists to run one after the other instead of the start list. An ID that names no list
  // raises EProjectRunnerException naming it, and leaves the choice as it was.
  void SetTargetsToRun(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                       const std::vector<std::string>& targetIDs);
  void Run();
  // Posts Stop; the run's token is signalled only while a requested run has not completed,
  // so a Stop while nothing runs does not stop the next run at its first check.
  void Stop();
  void TerminateAction();
  void SkipPauseInterval();
  // Handles the replies that wait, on the calling thread; an exception of the run (reply 99)
  // or of the worker's end is raised here.
  std::size_t Pump();
  // Waits until a reply waits; true when one does.
  bool WaitForReply(uint32_t timeoutMs);
  // Signalled while a reply waits for Pump; a host waits on it beside its other work.
  TEvent& ReplyPending();
  void Shutdown();

  const TProjectRunnerState& GetState() const { return *state_; }
  bool GetRunResult();
  void ProjectTargetUpdated();
  TNotifyEvent GetOnCompleted() const { return onCompleted_; }
  void SetOnCompleted(TNotifyEvent value) { onCompleted_ = std::move(value); }
  // The run's base target; none before SetProject.
  const std::shared_ptr<TProjectTask>& GetProjectTask() const { return projectRunnerTask_; }

 protected:
  virtual void HandleCommandProcessingCompleted(TaskMessage& message);
  virtual std::shared_ptr<IKWApplicationInstance> DebuggerOnOpenProject(
      const std::string& projectFile, const std::shared_ptr<IKWApplicationInstance>& parentInstance, bool useLogFile,
      bool hookNamespace);
  virtual bool DebuggerOnReleaseProject(const std::string& projectFile, const std::string& parentProjectFile);
  virtual void DebuggerOnProjectReady(const std::shared_ptr<IKWApplicationInstance>& appInstance);
  virtual std::shared_ptr<TProjectTask> CreateProjectRunnerTask(const std::shared_ptr<IStepper>& stepper,
                                                                std::shared_ptr<TaskContext> replyChannel,
                                                                CancellationTokenPtr token);

 private:
  void CheckStepper() const;
  void Post(int id);
  void OnTaskMessage(TaskMessage& message);
  void OnTaskTerminated(Task& task);
  void DropController();

  std::shared_ptr<IStepper> stepper_;
  std::unique_ptr<TProjectRunnerState> state_;
  std::shared_ptr<Task> debugController_;
  std::shared_ptr<TProjectTask> projectRunnerTask_;
  std::vector<std::shared_ptr<ITarget>> targetsToRun_;
  TNotifyEvent onCompleted_;
  std::unique_ptr<TaskMonitor> monitor_;
  // Set by Run, cleared with reply 20.
  bool runRequested_ = false;
};

}  // namespace quillon
