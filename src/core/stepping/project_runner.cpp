/*
 * Turns the host's calls into messages for a stepper's worker task, and turns the replies back
 * into callbacks or exceptions on the thread that pumps them. Init comes first: it hooks the
 * stepper's project events to virtual methods and starts the worker. SetProject then builds a
 * project task that shares the worker's cancellation token and reply context, and Run sets that
 * task up before posting the run message. Commands pass only while the last summary received
 * allows them. The completion reply ends the cycle by clearing the requested-run flag, calling the
 * host and clearing the token.
 */
#include "core/stepping/project_runner.h"

#include <any>
#include <exception>

#include "core/base/task.h"
#include "core/base/task_monitor.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/stepper_interfaces.h"
#include "core/contracts/target_interface.h"
#include "core/stepping/project_task.h"
#include "core/stepping/stepper.h"

namespace quillon {

TProjectRunner::TProjectRunner()
    : state_(std::make_unique<TProjectRunnerState>()),
      monitor_(std::make_unique<TaskMonitor>([this](TaskMessage& message) { OnTaskMessage(message); },
                                             [this](Task& task) { OnTaskTerminated(task); })) {}

TProjectRunner::~TProjectRunner() {
  // The token is signalled before Terminate, so that a run in progress can see the cancellation
  // when the worker is told to end.
  try {
    if (debugController_) {
      debugController_->GetCancellationToken()->Signal();
      debugController_->Terminate();
      DropController();
    }
    // The stepper holds the project task as its base target and the task holds the stepper.
    if (stepper_) stepper_->Reset();
  } catch (...) {
    // A destructor never throws.
  }
  // These references are dropped outside the try block, so they go even when ending the worker or
  // resetting the stepper threw.
  projectRunnerTask_.reset();
  targetsToRun_.clear();
  stepper_.reset();
}

void TProjectRunner::CheckStepper() const {
  if (!stepper_) {
    throw EProjectRunnerException(
        "Init needs to be called before interacting with the Project Runner. The stepper has not been initialise.");
  }
}

// Pointer and flag must change together: with the flag down the state refuses every command,
// whatever the last summary said.
void TProjectRunner::DropController() {
  debugController_.reset();
  state_->SetHasController(false);
}

void TProjectRunner::Init(const std::shared_ptr<IStepper>& stepper) {
  if (stepper_) throw EProjectRunnerException("Init can only be called once for the project runner.");
  // The cast only tests the type; a null stepper fails it too and raises the same exception.
  if (!std::dynamic_pointer_cast<TaskWorker>(stepper)) {
    throw EProjectRunnerException("The debug stepper passed to TProjectRunner is not an omni thread worker.");
  }
  stepper_ = stepper;
  // The hooks are in place before the worker starts, and they call virtual methods, so a derived
  // runner changes the answers by overriding. They capture this, so the destructor resets the
  // stepper.
  stepper_->SetOnOpenProject([this](const std::string& projectFile,
                                    const std::shared_ptr<IKWApplicationInstance>& parentInstance, bool useLogFile,
                                    bool hookNamespace) {
    return DebuggerOnOpenProject(projectFile, parentInstance, useLogFile, hookNamespace);
  });
  stepper_->SetOnReleaseProject([this](const std::string& projectFile, const std::string& parentProjectFile) {
    return DebuggerOnReleaseProject(projectFile, parentProjectFile);
  });
  stepper_->SetOnProjectReady(
      [this](const std::shared_ptr<IKWApplicationInstance>& appInstance) { DebuggerOnProjectReady(appInstance); });
  debugController_ = stepper_->CreateOmniTask("ProjectRunner", monitor_->Queue());
  // Recorded before the null check, so the state is right even when the next line throws.
  state_->SetHasController(debugController_ != nullptr);
  if (!debugController_) throw EProjectRunnerException("The ProjectRunner could not create a controller for the stepper.");
  debugController_->Start();
}

void TProjectRunner::SetProject(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                                const std::shared_ptr<IKWProject>& project) {
  CheckStepper();
  // Lowered first, so commands are refused during the change and stay refused when an argument is
  // null or a step below throws.
  state_->SetHasProject(false);
  stepper_->Reset();
  projectRunnerTask_.reset();
  if (!appInstance || !project) return;
  // After Shutdown there is no controller: the task gets a fresh token and no reply context, and
  // Run posts nothing because the state is not ready.
  projectRunnerTask_ = CreateProjectRunnerTask(
      stepper_, debugController_ ? debugController_->Context() : nullptr,
      debugController_ ? debugController_->GetCancellationToken() : std::make_shared<CancellationToken>());
  projectRunnerTask_->SetProject(appInstance, project);
  stepper_->Init(projectRunnerTask_);
  state_->SetHasProject(true);
}

std::shared_ptr<TProjectTask> TProjectRunner::CreateProjectRunnerTask(const std::shared_ptr<IStepper>& stepper,
                                                                      std::shared_ptr<TaskContext> replyChannel,
                                                                      CancellationTokenPtr token) {
  return std::make_shared<TProjectTask>(stepper, std::move(token), std::move(replyChannel));
}

void TProjectRunner::SetTargetsToRun(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                                     const std::vector<std::string>& targetIDs) {
  // Collected in a local list and moved in at the end, so a throw halfway keeps the earlier
  // choice. An empty targetIDs clears the choice, and Run falls back to the start list.
  std::vector<std::shared_ptr<ITarget>> targets;
  auto project = appInstance ? appInstance->GetProject() : nullptr;
  auto lists = project ? project->GetActionLists() : nullptr;
  for (const std::string& id : targetIDs) {
    auto list = lists ? lists->GetListByTargetID(id) : nullptr;
    // An empty entry could never start; say which ID is wrong instead.
    if (!list) throw EProjectRunnerException("No action list has the ID [" + id + "]");
    targets.push_back(std::move(list));
  }
  targetsToRun_ = std::move(targets);
}

void TProjectRunner::Post(int id) {
  if (debugController_) debugController_->Post(id);
}

void TProjectRunner::Run() {
  CheckStepper();
  if (!state_->CanProcessCommands()) return;
  // Skipped once set-up is done, so a Run that resumes a paused run keeps its lists and start
  // action. The task's Reset makes the next Run set up again.
  if (projectRunnerTask_ && !projectRunnerTask_->SetupDone()) {
    if (targetsToRun_.empty()) {
      projectRunnerTask_->SetupForRun();
    } else {
      projectRunnerTask_->SetupForRunTargets(targetsToRun_);
    }
  }
  runRequested_ = true;
  Post(kStepperRunMessage);
}

void TProjectRunner::Stop() {
  CheckStepper();
  if (!state_->CanProcessCommands()) return;
  // The token first: the stop message makes the current action fail, and the run, seeing that
  // failure, must find the token signalled to record the run as stopped rather than failed.
  if (runRequested_ && debugController_) debugController_->GetCancellationToken()->Signal();
  Post(kStepperStopMessage);
}

void TProjectRunner::TerminateAction() {
  CheckStepper();
  if (state_->CanProcessCommands()) Post(kStepperTerminateMessage);
}

void TProjectRunner::SkipPauseInterval() {
  CheckStepper();
  if (state_->CanProcessCommands()) Post(kStepperSkipPauseIntervalMessage);
}

std::size_t TProjectRunner::Pump() { return monitor_->Pump(); }

bool TProjectRunner::WaitForReply(uint32_t timeoutMs) { return monitor_->WaitFor(timeoutMs); }

TEvent& TProjectRunner::ReplyPending() { return monitor_->Pending(); }

void TProjectRunner::Shutdown() {
  CheckStepper();
  // A second Shutdown finds no controller and returns.
  if (!debugController_) return;
  debugController_->GetCancellationToken()->Signal();
  debugController_->Terminate();
  DropController();
}

// False also means that no project is set, not just that a run failed.
bool TProjectRunner::GetRunResult() { return projectRunnerTask_ ? projectRunnerTask_->GetRunResult() : false; }

void TProjectRunner::ProjectTargetUpdated() {
  if (stepper_) stepper_->TargetUpdated();
}

void TProjectRunner::HandleCommandProcessingCompleted(TaskMessage& /*message*/) {
  // Cleared before the callback: if the callback calls Run, the flag is set again and stays set,
  // so a later Stop still signals the token.
  runRequested_ = false;
  if (onCompleted_) onCompleted_(*this);
  // The token outlives a single run; left signalled by Stop, it would cancel the next one. The
  // callback may have called Shutdown, hence the check.
  if (debugController_) debugController_->GetCancellationToken()->Clear();
}

std::shared_ptr<IKWApplicationInstance> TProjectRunner::DebuggerOnOpenProject(
    const std::string& /*projectFile*/, const std::shared_ptr<IKWApplicationInstance>& /*parentInstance*/,
    bool /*useLogFile*/, bool /*hookNamespace*/) {
  return nullptr;
}

bool TProjectRunner::DebuggerOnReleaseProject(const std::string& /*projectFile*/,
                                              const std::string& /*parentProjectFile*/) {
  return false;
}

void TProjectRunner::DebuggerOnProjectReady(const std::shared_ptr<IKWApplicationInstance>& /*appInstance*/) {}

void TProjectRunner::OnTaskMessage(TaskMessage& message) {
  switch (message.id) {
    case kProjectCommandsCompletedReply:
      HandleCommandProcessingCompleted(message);
      break;
    case kStepperStateMessage:
      // The pointer form of any_cast gives null for a payload of another type, so such a message
      // is ignored instead of throwing.
      if (const auto* summary = std::any_cast<TSummaryState>(&message.payload)) state_->SetProjectState(*summary);
      break;
    case kProjectExceptionReply:
      // The second test matters because rethrowing an empty exception_ptr is undefined.
      if (const auto* error = std::any_cast<std::exception_ptr>(&message.payload); error && *error) {
        std::rethrow_exception(*error);
      }
      break;
    default:
      break;
  }
}

void TProjectRunner::OnTaskTerminated(Task& task) {
  if (std::exception_ptr error = task.DetachException()) std::rethrow_exception(error);
}

}  // namespace quillon
