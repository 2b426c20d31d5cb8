/*
 * Prepares a project run and carries it out as the stepper's base target. A set-up method records
 * the lists, the first action and the start mode; a Send command then starts a task that hands
 * this object to the stepper, and the Handle methods point the target runner at a list, announce
 * the start and process its actions. When the task ends, its exception is reported, a project
 * swapped for a run of a selection is put back and the host is told that processing is complete.
 * The target runner's stopped or paused state decides what a command may do, and taskController_,
 * guarded by taskLock_, keeps a second run task from starting beside the first.
 */
#include "core/stepping/project_task.h"

#include <algorithm>
#include <utility>

#include "core/actions/base_action.h"
#include "core/base/exception.h"
#include "core/base/task.h"
#include "core/base/variant.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/contracts/target_parameter_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/messaging/message_interfaces.h"
#include "core/messaging/message_records.h"
#include "core/project/project_proxy.h"
#include "core/stepping/exception_frame.h"
#include "core/stepping/target_dependency_chain.h"
#include "core/stepping/target_dependency_runner.h"
#include "core/stepping/target_runner.h"
#include "core/utils/windows_utils.h"
#include "core/variables/target_param_values.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

namespace {

bool IsStopped(TTargetDependencyRunner& runner) { return runner.GetStepState()->GetRunState() == asStopped; }
bool IsPaused(TTargetDependencyRunner& runner) { return runner.GetStepState()->GetRunState() == asPaused; }

// The file name without its folder; either separator counts, as projects come from Windows too.
std::string WithoutFolder(const std::string& fileName) {
  // For "jobs/nightly.xml" the last separator is at 4, so the result is "nightly.xml". A name that
  // ends in a separator gives an empty string.
  const std::size_t slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

}  // namespace

TProjectTask::TProjectTask(std::shared_ptr<IStepper> stepper, CancellationTokenPtr token,
                           std::shared_ptr<TaskContext> replyChannel)
    : threadReplyChannel_(std::move(replyChannel)), cancellationToken_(std::move(token)), stepper_(std::move(stepper)) {}

TProjectTask::~TProjectTask() {
  try {
    SetProject(nullptr, nullptr);
  } catch (...) {
    // A destructor never throws.
  }
}

// Drops the old state first, then builds a new target runner; with either argument null the task
// stays empty, and project_ and targetRunner_ are both null. The arguments are taken by value, so
// a caller may pass application_ itself, as the selection methods do, and it survives the reset of
// the member. originalProject_, pushedList_ and targetsToRun_ are not touched, which lets those
// methods swap projects through here.
void TProjectTask::SetProject(std::shared_ptr<IKWApplicationInstance> appInstance,
                              std::shared_ptr<IKWProject> project) {
  project_.reset();
  application_.reset();
  runFromAction_.reset();
  runFromActionList_.reset();
  selectedActions_.clear();
  targetRunner_.reset();
  if (!appInstance || !project) return;
  application_ = std::move(appInstance);
  project_ = std::move(project);
  targetRunner_ = std::make_shared<TTargetDependencyRunner>(application_, nullptr, nullptr, project_->GetVariables(),
                                                            nullptr, stepper_);
  // Held weakly, so the callback does not become one more owner in the ring of stepper, task and
  // runner. Once the stepper is gone the method is not run at all.
  std::weak_ptr<IStepper> stepper = stepper_;
  targetRunner_->SetSyncMethod([stepper](const std::function<void()>& method) {
    if (auto held = stepper.lock()) held->InternalSync(method);
  });
  targetRunner_->SetProject(project_);
  targetRunner_->SetTarget(StartList());
  targetRunner_->TrySetNextActionToFirstAction();
  // Both settings are kept in members, so values chosen before there was a runner, or for an
  // earlier one, also reach the new runner.
  targetRunner_->SetScriptDebuggerEnable(enableScriptDebugger_);
  targetRunner_->SetEnableBreakPoints(enableBreakPoints_);
}

void TProjectTask::SetEnableBreakPoints(bool value) {
  enableBreakPoints_ = value;
  if (targetRunner_) targetRunner_->SetEnableBreakPoints(value);
}

void TProjectTask::SetEnableScriptDebugger(bool value) {
  enableScriptDebugger_ = value;
  if (targetRunner_) targetRunner_->SetScriptDebuggerEnable(value);
}

std::shared_ptr<ITargetParamValueList> TProjectTask::GetParamValues() {
  return targetRunner_ ? targetRunner_->GetParamValues() : nullptr;
}

void TProjectTask::SetParamValues(const std::shared_ptr<ITargetParamValueList>& params) {
  TDebugTargetNested::SetParamValues(params);
  if (!targetRunner_) return;
  if (auto own = targetRunner_->GetParamValues()) {
    // Cleared before applying, so values from an earlier call do not remain; null params leave the
    // runner's list empty.
    own->Clear();
    if (params) own->Apply(params);
  }
}

bool TProjectTask::TrySetNextActionToFirstAction() {
  if (targetRunner_) targetRunner_->TrySetNextActionToFirstAction();
  return true;
}

std::shared_ptr<IStepperTarget> TProjectTask::NestedDebugTarget() {
  return targetRunner_ ? targetRunner_->GetDebugTarget() : nullptr;
}

// ---- Set-up.

std::shared_ptr<ITarget> TProjectTask::StartList() const {
  auto lists = project_ ? project_->GetActionLists() : nullptr;
  return lists ? lists->GetStartActionList() : nullptr;
}

// A null list, a root that is not a TKWAction and a list with nothing executable all give null,
// which the run methods take as nothing to start.
std::shared_ptr<IKWAction> TProjectTask::FirstActionOf(const std::shared_ptr<ITarget>& list) {
  auto* root = list ? dynamic_cast<TKWAction*>(list->GetRootAction().get()) : nullptr;
  return root ? root->GetFirstExcutableChildAction() : nullptr;
}

void TProjectTask::Reset() {
  // Lets the runner's next Run choose lists and start action again.
  setupDone_ = false;
  if (targetRunner_) targetRunner_->Reset();
  if (project_) project_->ResetBuildStatus();
  if (auto ns = application_ ? application_->GetVariableNameSpace() : nullptr) {
    // These counters live in the application's namespace, not in the task, so without this they
    // would carry over from one run to the next.
    for (const char* name : {"IGNOREDERRORS", "ERRORCOUNT", "TQIGNOREDRUNERRORS", "TQRUNERRORS"}) {
      ns->SetVariableValue(name, TVariant(int32_t{0}));
    }
  }
}

// Records a choice only when the runner's state is one the caller allows. SetupForRunFrom, for
// example, passes false and true, so while a run is paused its list, action and mode stay as they
// are. setupDone_ is set in either case, also without a runner, so a following Run goes straight
// to posting its message.
void TProjectTask::Setup(bool allowPaused, bool allowStopped, const std::shared_ptr<ITarget>& list,
                         const std::shared_ptr<IKWAction>& action, const std::vector<std::shared_ptr<ITarget>>& targets,
                         TProjectStartMode mode) {
  if (targetRunner_ && ((allowPaused && IsPaused(*targetRunner_)) || (allowStopped && IsStopped(*targetRunner_)))) {
    runFromActionList_ = list;
    runFromAction_ = action;
    targetsToRun_ = targets;
    startMode_ = mode;
    isAutoBuild_ = false;
  }
  setupDone_ = true;
}

// The empty target list matters: it drops lists chosen for an earlier run, which HandleCommandRun
// would otherwise prefer to the start list.
void TProjectTask::SetupForRun() {
  auto start = StartList();
  Setup(true, true, start, FirstActionOf(start), {}, TProjectStartMode::smRun);
}

void TProjectTask::SetupForRunTargets(const std::vector<std::shared_ptr<ITarget>>& targets) {
  // The run begins with the first chosen list that holds an action: an empty start list must
  // not keep the chosen lists from running.
  for (const auto& target : targets) {
    // With lists A, B and C where A is empty, B and its first action become the start, while all
    // three are kept in targetsToRun_; RunTargets passes over A again by itself.
    if (auto first = FirstActionOf(target)) {
      Setup(true, true, target, first, targets, TProjectStartMode::smRun);
      return;
    }
  }
  // No chosen list holds an action. The start list is recorded, but a non-empty targets still
  // sends HandleCommandRun to RunTargets, which skips each list, so the start list is not run in
  // their place.
  auto start = StartList();
  Setup(true, true, start, FirstActionOf(start), targets, TProjectStartMode::smRun);
}

// Set-up is the same for running and stepping; the command sent afterwards decides the stepping
// mode.
void TProjectTask::SetupForStepInto() { SetupForRun(); }
void TProjectTask::SetupForStepOver() { SetupForRun(); }

void TProjectTask::SetupForRunActionList(const std::shared_ptr<ITarget>& actionList) {
  Setup(false, true, actionList, FirstActionOf(actionList), {}, TProjectStartMode::smRunSelectedAction);
}

// Differs from SetupForRunRestart only in the start mode, which SendStartMessage passes on to the
// subscribers.
void TProjectTask::SetupForRunFrom(const std::shared_ptr<ITarget>& actionList,
                                   const std::shared_ptr<IKWAction>& action) {
  Setup(false, true, actionList, action, {}, TProjectStartMode::smStartFromAction);
}

void TProjectTask::SetupForRunRestart(const std::shared_ptr<ITarget>& actionList,
                                      const std::shared_ptr<IKWAction>& action) {
  Setup(false, true, actionList, action, {}, TProjectStartMode::smRunSelectedAction);
}

namespace {

// Gives each action of the clone the action it was cloned from, child by child.
void InjectOriginals(TKWAction& clone, const std::shared_ptr<IKWAction>& original, bool includeChildren) {
  clone.Inject(original);
  if (!includeChildren) return;
  auto* source = dynamic_cast<TKWAction*>(original.get());
  if (!source) return;
  // Children are paired by position, so the clone must keep their order. The smaller count bounds
  // the loop: with 3 children against 2, only the first two are paired.
  const int32_t count = std::min(clone.GetChildActionCount(), source->GetChildActionCount());
  for (int32_t i = 0; i < count; ++i) {
    if (auto* child = dynamic_cast<TKWAction*>(clone.GetChildAction(i).get())) {
      InjectOriginals(*child, source->GetChildAction(i), true);
    }
  }
}

void AddClone(TKWAction& root, const std::shared_ptr<IKWAction>& original, bool includeChildren,
              const std::shared_ptr<ISerializable>& newRoot) {
  auto* source = dynamic_cast<TKWAction*>(original.get());
  if (!source) return;
  auto clone = source->CloneAction(includeChildren, newRoot, false);
  auto* cloned = dynamic_cast<TKWAction*>(clone.get());
  if (!cloned) return;
  // The originals are injected before the clone is placed under the root. An original or a clone
  // that is not a TKWAction adds nothing.
  InjectOriginals(*cloned, original, includeChildren);
  cloned->SetParent(root.Self());
}

}  // namespace

void TProjectTask::SetupForRunSelected(const std::shared_ptr<ITarget>& actionList,
                                       const std::vector<std::shared_ptr<IKWAction>>& selectedActions,
                                       bool includeChildren) {
  // Lists left from an earlier choice would win over the selection in HandleCommandRun.
  targetsToRun_.clear();
  if (!project_) {
    // Without a project there is no target runner either, so a run command starts nothing and only
    // replies that processing is complete.
    setupDone_ = true;
    return;
  }
  auto proxy = std::make_shared<TProjectProxy>(project_);
  // Saved before SetProject puts the proxy in project_. A non-null originalProject_ also tells
  // EndRunOfSelection that there is something to undo.
  originalProject_ = project_;
  SetProject(application_, proxy);
  // These fields are filled only now because SetProject has just cleared them.
  if (targetRunner_ && IsStopped(*targetRunner_)) {
    runFromAction_.reset();
    selectedActions_ = selectedActions;
    includeChildren_ = includeChildren;
    runFromActionList_ = actionList;
    isAutoBuild_ = false;
  }
  // A null actionList ends here, and so does a runner that was not stopped, since the list was
  // then never recorded.
  if (!runFromActionList_) throw Exception("Action List is nil in TDebuggerWorker.RunSelection");
  if (application_) application_->SetEntryActionListID(runFromActionList_->GetID());

  auto list = TCoreIoC::Resolve<ITarget>();
  auto proxyRoot = std::static_pointer_cast<ISerializable>(proxy);
  list->SetRootObject(proxyRoot);
  if (auto parameters = list->GetParameters()) parameters->SetParentNamespace(proxy->GetVariables());
  // The temporary list takes over the caller's IDs, so when RunTarget sets the entry list from it,
  // the ID still names the list the selection came from.
  list->SetID(runFromActionList_->GetID());
  list->SetTargetID(runFromActionList_->GetTargetID());
  list->SetParentInstanceID(runFromActionList_->GetParentInstanceID());
  list->SetListName(includeChildren_ ? "Select Actions and Children" : "Select Actions");
  auto* root = dynamic_cast<TKWAction*>(list->GetRootAction().get());
  for (const auto& selected : selectedActions_) {
    if (!root) break;
    AddClone(*root, selected, includeChildren_, proxyRoot);
    // The catch, finally and end actions are partners of the try action, not its children, so
    // cloning the try action does not bring them along. They are added right after it in that
    // order, and a missing one is skipped.
    if (selected && selected->GetActionType() == atTryAction) {
      TKWExceptionFrame frame(selected);
      for (const auto& partner : {frame.GetCatchAction(), frame.GetFinallyAction(), frame.GetEndAction()}) {
        if (partner) AddClone(*root, partner, includeChildren_, proxyRoot);
      }
    }
  }
  proxy->GetActionLists()->PushTarget(list);
  // Remembered so that EndRunOfSelection removes this very list.
  pushedList_ = list;

  auto first = FirstActionOf(list);
  if (!first) return;
  // Switched over only here, because the IDs above are read from the caller's list.
  runFromActionList_ = list;
  runFromAction_ = first;
  startMode_ = includeChildren_ ? TProjectStartMode::smRunSelectedActionAndChildren
                                : TProjectStartMode::smRunSelectedAction;
  setupDone_ = true;
}

// Undoes SetupForRunSelected; after any other run originalProject_ is null and nothing happens.
// The order matters: the end message and the removal of the list need the proxy still in project_,
// and the loop needs selectedActions_, which SetProject clears.
void TProjectTask::EndRunOfSelection() {
  if (!originalProject_) return;
  if (targetRunner_ && IsStopped(*targetRunner_)) {
    // Does nothing when HandleRunnerFinish has already sent the end message of this run.
    SendEndMessage(targetRunner_->GetRunResult(), targetRunner_->GetStepState()->GetBuildStopped(), "", 0,
                   *targetRunner_->GetStepState());
    targetRunner_->SetTarget(nullptr);
    for (const auto& selected : selectedActions_) {
      // Called on the selected originals, not on their clones.
      if (auto* action = dynamic_cast<TKWAction*>(selected.get())) action->LoadDynamicProperties();
    }
  }
  if (pushedList_ && project_) project_->GetActionLists()->PopTarget(pushedList_);
  pushedList_.reset();
  // The move leaves the member null, while the local reference keeps the project alive through
  // SetProject.
  auto original = std::move(originalProject_);
  SetProject(application_, original);
  originalProject_.reset();
  runFromAction_.reset();
  runFromActionList_.reset();
}

// ---- Commands on the worker thread.

bool TProjectTask::HasRunTask() {
  std::lock_guard guard(taskLock_);
  return taskController_ != nullptr;
}

void TProjectTask::SendRunCommand() {
  if (HasRunTask()) {
    TDebugTargetNested::SendRunCommand();
    return;
  }
  EnsureCommandProcessorUp(0, runFromAction_);
}

void TProjectTask::SendStepIntoCommand() {
  if (HasRunTask()) {
    TDebugTargetNested::SendStepIntoCommand();
    return;
  }
  // No start action is passed, as HandleStep reads runFromAction_ itself.
  EnsureCommandProcessorUp(1, nullptr);
}

void TProjectTask::SendStepOverCommand() {
  if (HasRunTask()) {
    TDebugTargetNested::SendStepOverCommand();
    return;
  }
  EnsureCommandProcessorUp(2, nullptr);
}

// Returns true when a run task exists or was started, and false when there is nothing to run. Mode
// 1 steps into, 2 steps over, and any other value, such as the 0 from SendRunCommand, runs without
// stepping.
bool TProjectTask::EnsureCommandProcessorUp(int steppingMode, const std::shared_ptr<IKWAction>& startAction) {
  std::lock_guard guard(taskLock_);
  if (taskController_) return true;
  if (!targetRunner_ || (!runFromActionList_ && targetsToRun_.empty())) {
    // After a run of a selection no list is left to run: nothing starts, and the host hears
    // that command processing is complete, so it does not wait for a run that never comes.
    Reply(kProjectCommandsCompletedReply);
    return false;
  }
  const TSteppingMode mode = steppingMode == 1   ? TSteppingMode::SteppingInto
                             : steppingMode == 2 ? TSteppingMode::SteppingOver
                                                 : TSteppingMode::None;
  // This object owns the task through taskController_, so a strong reference in the task's
  // callbacks would keep both alive for good.
  std::weak_ptr<TProjectTask> self = weak_from_this();
  auto task = Task::CreateBody(
      "CentralProcessing",
      [self, mode, startAction](TaskContext& context) {
        auto held = self.lock();
        if (!held) return;
        std::shared_ptr<IStepper> stepper = held->stepper_;
        // This local reference keeps the object alive until ProcessCommands returns, even if the
        // host drops its project task meanwhile.
        std::shared_ptr<IStepperTarget> target = held;
        held.reset();  // the stepper holds the target while it runs
        (void)context;
        stepper->ProcessCommands(target, mode, startAction);
      },
      threadReplyChannel_ ? threadReplyChannel_->Inbox() : nullptr);
  task->SetStackSize(kRunThreadStackSize);
  // The token handed over by the runner, the same one its Stop signals.
  task->SetCancellationToken(cancellationToken_);
  task->SetOnTerminated([self](Task& ended) {
    if (auto held = self.lock()) held->CommandProcessingCompleted(ended);
  });
  // Stored before Start, so that the end handler of a very short run finds the pointer already set
  // and clears it.
  taskController_ = task;
  task->Start();
  return true;
}

void TProjectTask::Reply(int id, std::any payload) {
  // Without a reply channel the replies are dropped and the run goes on.
  if (threadReplyChannel_) threadReplyChannel_->PostToOwner(id, std::move(payload));
}

void TProjectTask::CommandProcessingCompleted(Task& task) {
  try {
    // Posted ahead of the completion reply, so the host learns of the failure first. The payload
    // must be a std::exception_ptr, the type the runner's any_cast asks for.
    if (std::exception_ptr error = task.DetachException()) Reply(kProjectExceptionReply, std::move(error));
    EndRunOfSelection();
    // The run's last state changes notified nobody: the host sees the stopped run before 20.
    if (stepper_) stepper_->TargetUpdated();
    Reply(kProjectCommandsCompletedReply);
  } catch (...) {
    // Cleared on this path too: a pointer left behind would make HasRunTask stay true, and no
    // later command could start a run.
    std::lock_guard guard(taskLock_);
    taskController_.reset();
    throw;
  }
  std::lock_guard guard(taskLock_);
  taskController_.reset();
}

// ---- The run, on the run task's thread.

void TProjectTask::HandleCommandRunFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& /*action*/) {
  HandleCommandRun(stepper);
}

void TProjectTask::HandleCommandStepIntoFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& /*action*/) {
  HandleCommandStepInto(stepper);
}

void TProjectTask::HandleCommandStepOverFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& /*action*/) {
  HandleCommandStepOver(stepper);
}

void TProjectTask::HandleCommandRun(IStepper& stepper) {
  if (!targetsToRun_.empty()) {
    RunTargets(stepper, targetsToRun_);
  } else {
    RunTarget(stepper, runFromActionList_, true, runFromAction_);
  }
}

void TProjectTask::RunTargets(IStepper& stepper, const std::vector<std::shared_ptr<ITarget>>& targets) {
  // The run's start message goes with the first list that has an action to run; an empty
  // list has nothing to start.
  bool first = true;
  for (const auto& target : targets) {
    auto start = FirstActionOf(target);
    if (!start) continue;
    RunTarget(stepper, target, first, start);
    first = false;
  }
}

// Acts on the runner's state: stopped starts actionList at startAction, paused resumes, and any
// other state raises an exception. The set-up steps run in the order reset, list, next action, as
// in HandleStep.
void TProjectTask::RunTarget(IStepper& stepper, const std::shared_ptr<ITarget>& actionList, bool firstEntry,
                             const std::shared_ptr<IKWAction>& startAction) {
  if (!targetRunner_ || !project_) return;
  if (IsStopped(*targetRunner_)) {
    // Needed even when actionList comes from targetsToRun_; SetupForRunTargets therefore records a
    // list as well.
    if (!runFromActionList_) throw EAssertionFailed("FRunFromActionList in nil in TDebuggerWorker.DoRun");
    targetRunner_->Reset();
    targetRunner_->SetTarget(actionList);
    // Only the first list sets the entry ID, so with several lists it keeps naming the one the run
    // began with.
    if (firstEntry && application_ && actionList) application_->SetEntryActionListID(actionList->GetID());
    if (!startAction) return;
    targetRunner_->SetNextAction(startAction);
    if (targetRunner_->CheckBreakCondition(startAction)) {
      // A break condition on the start action turns the run into a step. HandleStep sends the
      // start message itself, so this path must return before the one below.
      HandleCommandStepInto(stepper);
      return;
    }
    if (firstEntry) SendStartMessage(false, TWindowsUtils::WindowsUserID(), isAutoBuild_);
    stepper.ProcessCommands(targetRunner_->GetDebugTarget(), TSteppingMode::None, startAction);
  } else if (IsPaused(*targetRunner_)) {
    // No start action: a paused run goes on from where it stands.
    stepper.ProcessCommands(targetRunner_->GetDebugTarget(), TSteppingMode::None, nullptr);
  } else {
    throw Exception("Invalid ActionListRunner state when TDebuggerWorker.DoRun Called. ");
  }
}

void TProjectTask::HandleCommandStepInto(IStepper& stepper) { HandleStep(stepper, false); }
void TProjectTask::HandleCommandStepOver(IStepper& stepper) { HandleStep(stepper, true); }

// stepOver matters only for a paused run. From the stopped state both commands begin with
// SteppingInto at runFromAction_, and a list without an action returns before any start message is
// sent.
void TProjectTask::HandleStep(IStepper& stepper, bool stepOver) {
  if (!targetRunner_ || !project_) return;
  if (IsStopped(*targetRunner_)) {
    targetRunner_->Reset();
    targetRunner_->SetTarget(runFromActionList_);
    if (application_ && runFromActionList_) application_->SetEntryActionListID(runFromActionList_->GetID());
    if (!runFromAction_) return;
    targetRunner_->SetNextAction(runFromAction_);
    SendStartMessage(false, TWindowsUtils::WindowsUserID(), isAutoBuild_);
    stepper.ProcessCommands(targetRunner_->GetDebugTarget(), TSteppingMode::SteppingInto, runFromAction_);
  } else if (IsPaused(*targetRunner_)) {
    stepper.ProcessCommands(targetRunner_->GetDebugTarget(),
                            stepOver ? TSteppingMode::SteppingOver : TSteppingMode::SteppingInto,
                            targetRunner_->GetNextAction());
  } else {
    throw Exception("Invalid ActionListRunner state when TDebuggerWorker.DoRun Called. ");
  }
}

void TProjectTask::DoOnProcessCommandsComplete(IStepperTarget& debugTarget, ISteppingTargetState& state) {
  // Done before the base class completes, so the end message goes out first.
  if (targetRunner_) HandleRunnerFinish(*targetRunner_->GetStepState());
  TDebugTargetNested::DoOnProcessCommandsComplete(debugTarget, state);
}

void TProjectTask::HandleRunnerFinish(ISteppingTargetState& state) {
  // A run that is only paused leaves here and keeps its list, so it can be resumed.
  if (!state.GetIsFinished() && !state.GetIsStopped()) return;
  // The error action is read before the runner loses its target below.
  SendEndMessage(state.GetRunResult(), state.GetBuildStopped(), targetRunner_->GetErrorActionID(),
                 targetRunner_->GetErrorActionInstance(), state);
  targetRunner_->SetTarget(nullptr);
}

// ---- Messages.

void TProjectTask::SendStartMessage(bool isRestart, const std::string& startedBy, bool isAutoStart) {
  // The chain belongs to one run: a second run of the project runs every dependency again.
  if (targetRunner_) {
    // A chain of another type is left as it is.
    if (auto chain = std::dynamic_pointer_cast<TTargetDependencyChain>(targetRunner_->GetDependencyCallChain())) {
      chain->Clear();
    }
  }
  const std::string fileName = project_ ? project_->GetFileName() : std::string();
  // The start is told twice: to the application's message channel, if it has one, and further down
  // to the subscribers of the message service, with the start mode from the last set-up.
  if (auto channel = application_ ? application_->GetActionMessageChannel() : nullptr) {
    TChannelHelper(channel->GetQueue()).PostMessage(TCoreBuildStartMessage(fileName, "", startedBy, isRestart, isAutoStart));
  }
  if (targetRunner_) {
    targetRunner_->SendSetLogTitleMessage(fileName.empty() ? std::string("Unsaved Project")
                                                           : WithoutFolder(fileName));
  }
  ProjectRunnerMessageService()->SendProjectMessage(TProjectStartedMessage(project_, startMode_, false));
  // Lets SendEndMessage send again, once for this start.
  buildEndMessageSent_ = false;
}

// Called from HandleRunnerFinish and EndRunOfSelection; whichever comes first sends, and the other
// finds the flag set. A state that is neither stopped nor finished sends nothing and leaves the
// flag alone.
void TProjectTask::SendEndMessage(bool buildResult, bool buildStopped, const std::string& errorActionID,
                                  int32_t errorActionInstance, ISteppingTargetState& state) {
  if (buildEndMessageSent_ || !(state.GetIsStopped() || state.GetIsFinished())) return;
  if (auto channel = application_ ? application_->GetActionMessageChannel() : nullptr) {
    TChannelHelper(channel->GetQueue())
        .PostMessage(TCoreBuildEndMessage(errorActionID, errorActionInstance, buildResult, buildStopped));
  }
  ProjectRunnerMessageService()->SendProjectMessage(TProjectCompletedMessage(project_, buildResult, false));
  // Set last, so if a send above throws, a later call can still report the end.
  buildEndMessageSent_ = true;
}

}  // namespace quillon
