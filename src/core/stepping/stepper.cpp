/*
 * Carries the host's commands to the running target and the target's state back to the host.
 * HandleMessage picks the current target, checks that its state accepts the command, records the
 * step mode and sends the command on. ProcessCommands nests a target: it pushes it, runs its loop
 * on the calling thread, pops it and gives its outcome to the target beneath. State handlers end
 * in OnStateAnswers, which posts a summary only when it differs. Stack, summary, hooks and task
 * each have their own mutex, and hooks are copied out before they are called.
 */
#include "core/stepping/stepper.h"

#include <utility>

#include "core/base/main_thread_queue.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/stepping_state_interfaces.h"
#include "core/contracts/target_interface.h"
#include "core/stepping/stepping_target_state.h"

namespace quillon {

namespace {

// A function-local static is built on first use, so hooks can be set even while another file's
// statics are still being initialised.
std::mutex& ThreadHooksLock() {
  static std::mutex lock;
  return lock;
}

TStepperThreadHooks& ThreadHooks() {
  static TStepperThreadHooks hooks;
  return hooks;
}

// Returns a copy so the hook runs without the lock; a hook that itself called
// SetStepperThreadHooks would otherwise lock the same mutex twice.
TStepperThreadHooks CurrentThreadHooks() {
  std::lock_guard lock(ThreadHooksLock());
  return ThreadHooks();
}

}  // namespace

// Replaces both hooks together. A task that has already started picks up the new OnThreadEnd,
// since Cleanup reads the hooks afresh.
void SetStepperThreadHooks(TStepperThreadHooks hooks) {
  std::lock_guard lock(ThreadHooksLock());
  ThreadHooks() = std::move(hooks);
}

TStepper::TStepper() : sendState_(true) {}

TStepper::TStepper(CancellationTokenPtr cancelationTokenOverride)
    : cancelationTokenOverride_(std::move(cancelationTokenOverride)), sendState_(false) {}

// The base target's handler holds the stepper weakly, so a base target that outlives the
// stepper reports to nobody.
TStepper::~TStepper() = default;

// ---- The target stack.

void TStepper::PushTarget(const std::shared_ptr<IStepperTarget>& value) {
  // A null entry on top would hide the base target from CurrentTarget and be dereferenced by
  // UpdateStackTarget.
  if (!value) throw Exception("Nil target is being pushed on the stack!");
  std::lock_guard lock(targetStackLock_);
  targetStack_.push_back(value);
}

std::shared_ptr<IStepperTarget> TStepper::PopTarget() {
  std::lock_guard lock(targetStackLock_);
  // An empty stack is answered with null, not an error, and the base target is not handed out
  // here.
  if (targetStack_.empty()) return nullptr;
  std::shared_ptr<IStepperTarget> top = std::move(targetStack_.back());
  targetStack_.pop_back();
  return top;
}

std::shared_ptr<IStepperTarget> TStepper::PeekTarget() {
  std::lock_guard lock(targetStackLock_);
  return targetStack_.empty() ? nullptr : targetStack_.back();
}

int32_t TStepper::TargetCount() {
  std::lock_guard lock(targetStackLock_);
  return static_cast<int32_t>(targetStack_.size());
}

// Gives a finished target's outcome to whichever target is now on top, so the finished one must be
// popped first. With an empty stack the outcome is dropped; the base target is not told.
void TStepper::UpdateStackTarget(bool runResult, bool isPaused, bool isBuildStopped, bool buildStoppedResult,
                                 bool interupted, const std::string& errorMsg, const std::string& errorActionDesc) {
  // The only lock taken inside is the target state's: stack lock first, state lock second.
  std::lock_guard lock(targetStackLock_);
  if (targetStack_.empty()) return;
  targetStack_.back()->UpdateRunState(runResult, isPaused, isBuildStopped, buildStoppedResult, interupted, errorMsg,
                                      errorActionDesc);
}

// The returned pointer shares ownership, so a command can finish using the target even if a run
// thread pops it after the lock is released.
std::shared_ptr<IStepperTarget> TStepper::CurrentTarget() {
  std::lock_guard lock(targetStackLock_);
  return targetStack_.empty() ? baseTarget_ : targetStack_.back();
}

bool TStepper::TryGetCurrentTarget(std::shared_ptr<IStepperTarget>& target) {
  target = CurrentTarget();
  return target != nullptr;
}

// ---- Base target and reset.

void TStepper::Init(const std::shared_ptr<IStepperTarget>& baseTarget) {
  {
    // Stored before the null check, so a null argument still clears the earlier base target before
    // the exception leaves.
    std::lock_guard lock(targetStackLock_);
    baseTarget_ = baseTarget;
  }
  if (!baseTarget) throw EArgumentNilException("ABaseTarget in TStepper.Init was passed as nil");
  std::shared_ptr<ISteppingTargetState> state = baseTarget->GetStepState();
  // Empty unless a shared_ptr owns the stepper; the handler would then ignore each report.
  std::weak_ptr<TStepper> self = weak_from_this();
  state->SetOnStateChanged([self](ISteppingTargetState& changed) {
    if (std::shared_ptr<TStepper> stepper = self.lock()) stepper->OnTargetStateChanged(changed);
  });
  // The handler hears only later changes, so the state the target starts with is reported here
  // once.
  OnTargetStateChanged(*state);
}

// Recomputes the summary from the base target, even while nested targets are stacked. The pointer
// is copied first so that the stack lock is not held while the state is questioned and the summary
// posted.
void TStepper::TargetUpdated() {
  std::shared_ptr<IStepperTarget> base;
  {
    std::lock_guard lock(targetStackLock_);
    base = baseTarget_;
  }
  if (base) OnTargetStateChanged(*base->GetStepState());
}

// Leaves the summary and the handler on the old base target's state as they are; the host keeps
// the last posted summary until another report changes it.
void TStepper::Reset() {
  std::lock_guard lock(targetStackLock_);
  targetStack_.clear();
  baseTarget_.reset();
}

// ---- Running a target.

void TStepper::ProcessCommands(const std::shared_ptr<IStepperTarget>& debugTarget, TSteppingMode stepMode,
                               const std::shared_ptr<IKWAction>& firstAction) {
  // These defaults are the outcome of a run that raised before its state could be read: failed,
  // with the build stopped and a false build result.
  bool runResult = false;
  bool paused = false;
  bool buildStopped = true;
  bool buildStoppedResult = false;
  bool interupted = false;
  std::string errorMsgs;
  std::string errorActionDesc;

  PushTarget(debugTarget);
  std::shared_ptr<ISteppingTargetState> state = debugTarget->GetStepState();
  // Kept because the state may already have a listener, such as the one Init installs when the
  // base target itself is run.
  TOnSteppingStateChanged previousHandler = state->GetOnStateChanged();
  // Pops the target, hands its outcome to the caller and gives the state its handler back.
  auto finish = [&] {
    // Must come before the update. With A below B on the stack, finishing B pops B, and the update
    // then reaches A.
    PopTarget();
    try {
      UpdateStackTarget(runResult, paused, buildStopped, buildStoppedResult, interupted, errorMsgs, errorActionDesc);
    } catch (...) {
      // The handler installed for the run captures this stepper as a plain pointer, so it is taken
      // off even when the update raises.
      state->SetOnStateChanged(previousHandler);
      throw;
    }
    state->SetOnStateChanged(previousHandler);
  };

  try {
    state->ResetErrors();
    state->SetOnStateChanged(StateHandler(*state));
    debugTarget->ProcessCommands(*this, stepMode, firstAction);
    // A step mode still set means the user was stepping when the target returned, so the caller
    // should come up paused. After a step over the mode is SteppingOver and paused is true; after
    // Run it is None and paused is false.
    paused = GetStepMode() != TSteppingMode::None;
    buildStopped = state->GetBuildStopped();
    buildStoppedResult = state->GetBuildStoppedResult();
    runResult = state->GetRunResult();
    errorMsgs = state->GetErrorMsgs();
    errorActionDesc = state->GetErrorActionDesc();
    // Both stages count, since the loop can return while the interruption is still under way.
    interupted = state->GetIsInteruptedStopped() || state->GetIsInteruptedStopping();
  } catch (const ETargetParameterException&) {
    // A parameter error does not count as a stopped build. The run result stays false, and the
    // exception still goes on to the caller.
    buildStopped = false;
    buildStoppedResult = true;
    finish();
    throw;
  } catch (...) {
    finish();
    throw;
  }
  // Kept outside the try block: if finish raised inside it, the handlers above would call it again
  // and pop the caller's target too.
  finish();
}

// ---- Commands from the host, on the worker thread.

void TStepper::Initialize(TaskContext& /*task*/) {
  if (TStepperThreadHooks hooks = CurrentThreadHooks(); hooks.OnThreadStart) hooks.OnThreadStart();
}

void TStepper::Cleanup(TaskContext& /*task*/) {
  if (TStepperThreadHooks hooks = CurrentThreadHooks(); hooks.OnThreadEnd) hooks.OnThreadEnd();
}

void TStepper::HandleMessage(TaskContext& /*task*/, TaskMessage& message) {
  switch (message.id) {
    case kStepperRunMessage:
      OnMessageRun();
      break;
    case kStepperStepIntoMessage:
      OnMessageStepInto();
      break;
    case kStepperStepOverMessage:
      OnMessageStepOver();
      break;
    case kStepperPauseMessage:
      OnMessagePause();
      break;
    case kStepperStopMessage:
      OnMessageStop();
      break;
    case kStepperTerminateMessage:
      OnMessageTerminate();
      break;
    case kStepperSkipPauseIntervalMessage:
      OnMessageSkipPauseInterval();
      break;
    default:
      // The timer tick only keeps the loop turning.
      break;
  }
}

// The command handlers share this order: the mode is stored before the command is sent, because
// the run thread may read GetStepMode as soon as it wakes and would otherwise act on the previous
// mode. A refused command leaves the mode untouched.
void TStepper::OnMessageRun() {
  std::shared_ptr<IStepperTarget> target = CurrentTarget();
  if (!target || !target->GetStepState()->CanRun()) return;
  stepMode_.store(TSteppingMode::None);
  target->SendRunCommand();
}

void TStepper::OnMessageStepInto() {
  std::shared_ptr<IStepperTarget> target = CurrentTarget();
  if (!target || !target->GetStepState()->CanStepInto()) return;
  stepMode_.store(TSteppingMode::SteppingInto);
  target->SendStepIntoCommand();
}

void TStepper::OnMessageStepOver() {
  std::shared_ptr<IStepperTarget> target = CurrentTarget();
  if (!target || !target->GetStepState()->CanStepOver()) return;
  stepMode_.store(TSteppingMode::SteppingOver);
  target->SendStepOverCommand();
}

void TStepper::OnMessagePause() {
  std::shared_ptr<IStepperTarget> target = CurrentTarget();
  if (!target || !target->GetStepState()->CanPause()) return;
  stepMode_.store(TSteppingMode::None);
  target->InteruptWithPause();
}

// With the mode at None, ProcessCommands does not report a stopped nested target as paused; the
// stop shows in the interrupted flags of its state.
void TStepper::OnMessageStop() {
  std::shared_ptr<IStepperTarget> target = CurrentTarget();
  if (!target || !target->GetStepState()->CanStop()) return;
  stepMode_.store(TSteppingMode::None);
  target->InteruptWithStop();
}

void TStepper::OnMessageTerminate() {
  std::shared_ptr<IStepperTarget> target = CurrentTarget();
  if (!target || !target->GetStepState()->CanTerminateAction()) return;
  stepMode_.store(TSteppingMode::None);
  target->InteruptWithTerminateAction();
}

void TStepper::OnMessageSkipPauseInterval() {
  std::shared_ptr<IStepperTarget> target = CurrentTarget();
  if (!target || !target->GetStepState()->CanSkipPauseInterval()) return;
  stepMode_.store(TSteppingMode::None);
  target->InteruptWithSkipPauseInterval();
}

// ---- State reporting.

void TStepper::OnTargetStateChanged(ISteppingTargetState& state) { OnStateAnswers(TSummaryState::AnswersOf(state)); }

// The handler holds plain pointers to the stepper and the state, so it must not outlive either;
// ProcessCommands puts the previous handler back when the run ends.
TOnSteppingStateChanged TStepper::StateHandler(ISteppingTargetState& state) {
  auto* own = dynamic_cast<TSteppingTargetState*>(&state);
  if (!own) return [this](ISteppingTargetState& changed) { OnTargetStateChanged(changed); };
  ISteppingTargetState* reporter = own;
  return [this, own, reporter](ISteppingTargetState& changed) {
    // The shortcut is valid only for the state it was made for; a report about another state takes
    // the general path.
    if (&changed == reporter) {
      OnStateAnswers(own->SummaryAnswers());
    } else {
      OnTargetStateChanged(changed);
    }
  };
}

void TStepper::OnStateAnswers(uint16_t answers) {
  if (answers == summaryAnswers_.load(std::memory_order_acquire)) return;
  std::lock_guard lock(summaryLock_);
  const TSummaryState changed = TSummaryState::FromAnswers(answers);
  // Tested again under the lock because two threads can pass the first test together. If both
  // report the same new answers, the second finds them already assigned and returns, so the host
  // gets one post.
  if (!summaryState_.IsDifferentFromState(changed)) return;
  summaryState_.Assign(changed);
  summaryAnswers_.store(answers, std::memory_order_release);
  SendState(summaryState_);
}

// Does nothing for a stepper that posts no summary, before a task is created, or once its context
// is gone.
void TStepper::SendState(const TSummaryState& summary) {
  if (!sendState_) return;
  std::shared_ptr<TaskContext> task;
  {
    std::lock_guard lock(taskLock_);
    task = task_.lock();
  }
  if (!task) return;
  try {
    task->PostToOwner(kStepperStateMessage, summary);
  } catch (...) {
    // The host keeps its previous summary.
  }
}

TSummaryState TStepper::GetSummaryState() {
  std::lock_guard lock(summaryLock_);
  return summaryState_;
}

// The override wins. Otherwise the token is that of the current task, or null when there is none,
// which InteruptHasOccurred takes as not cancelled.
CancellationTokenPtr TStepper::GetCancellationToken() {
  if (cancelationTokenOverride_) return cancelationTokenOverride_;
  std::lock_guard lock(taskLock_);
  std::shared_ptr<TaskContext> task = task_.lock();
  return task ? task->GetCancellationToken() : nullptr;
}

std::shared_ptr<Task> TStepper::CreateOmniTask(const std::string& name,
                                               const std::shared_ptr<TaskMessageQueue>& owner) {
  // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns the stepper.
  std::shared_ptr<Task> task = Task::Create(name, std::static_pointer_cast<TaskWorker>(shared_from_this()), owner);
  task->SetTimer(100, kStepperPumpMessage);
  std::lock_guard lock(taskLock_);
  // Summaries and the cancellation token go through this context from here on; a later call
  // redirects both to the newer task.
  task_ = task->Context();
  return task;
}

// ---- Calls on the host's main thread.

void TStepper::SetMainThreadQueue(MainThreadQueue& queue) { mainThread_.store(&queue); }

// The queue is kept as a plain pointer, so one that was set must outlive its use here.
MainThreadQueue& TStepper::MainThread() {
  MainThreadQueue* queue = mainThread_.load();
  return queue ? *queue : MainThreadQueue::Instance();
}

// Without a hook the answer is false and projectInstance is left alone; when the hook opens
// nothing, projectInstance becomes null. The lambda writes to a local by reference, so Synchronize
// must not return before it has run.
bool TStepper::OpenProject(std::shared_ptr<IKWApplicationInstance>& projectInstance, const std::string& projectFile,
                           const std::shared_ptr<IKWApplicationInstance>& parentInstance, bool useLogFile,
                           bool hookNamespace) {
  TOnOpenProject hook = GetOnOpenProject();
  if (!hook) return false;
  std::shared_ptr<IKWApplicationInstance> opened;
  MainThread().Synchronize([&] { opened = hook(projectFile, parentInstance, useLogFile, hookNamespace); });
  projectInstance = opened;
  return opened != nullptr;
}

// A null instance is passed to the hook as an empty file name. False means either that no hook is
// set or that the hook answered false.
bool TStepper::ReleaseProject(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                              const std::shared_ptr<IKWApplicationInstance>& parentInstance) {
  TOnReleaseProject hook = GetOnReleaseProject();
  if (!hook) return false;
  bool released = false;
  MainThread().Synchronize([&] {
    released = hook(appInstance ? appInstance->GetProjectFileName() : std::string(),
                    parentInstance ? parentInstance->GetProjectFileName() : std::string());
  });
  return released;
}

void TStepper::ProjectReady(const std::shared_ptr<IKWApplicationInstance>& appInstance) {
  TOnProjectReady hook = GetOnProjectReady();
  if (!hook) return;
  MainThread().Synchronize([&] { hook(appInstance); });
}

void TStepper::InternalSync(const std::function<void()>& method) { MainThread().Synchronize(method); }

// This getter and the two like it return copies, so a hook runs outside hooksLock_ and may replace
// itself; a call in progress keeps the hook it started with.
TOnOpenProject TStepper::GetOnOpenProject() {
  std::lock_guard lock(hooksLock_);
  return onOpenProject_;
}

void TStepper::SetOnOpenProject(TOnOpenProject value) {
  std::lock_guard lock(hooksLock_);
  onOpenProject_ = std::move(value);
}

TOnReleaseProject TStepper::GetOnReleaseProject() {
  std::lock_guard lock(hooksLock_);
  return onReleaseProject_;
}

void TStepper::SetOnReleaseProject(TOnReleaseProject value) {
  std::lock_guard lock(hooksLock_);
  onReleaseProject_ = std::move(value);
}

TOnProjectReady TStepper::GetOnProjectReady() {
  std::lock_guard lock(hooksLock_);
  return onProjectReady_;
}

void TStepper::SetOnProjectReady(TOnProjectReady value) {
  std::lock_guard lock(hooksLock_);
  onProjectReady_ = std::move(value);
}

}  // namespace quillon
