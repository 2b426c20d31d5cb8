#include "core/actions/flowcontrol/parallel_group_action.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>

#include "core/actions/action_service.h"
#include "core/actions/action_summary.h"
#include "core/actions/event_script_call.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/action_context_interface.h"
#include "core/contracts/run_engine_factory_interface.h"
#include "core/contracts/stepper_interfaces.h"
#include "core/contracts/target_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWParallelGroupAction) {
  ActionSummary(c, "Runs each of its children at the same time, each on its own thread, and waits for all of them.");
  c.SerializeAs("action.group.parallel");
  c.Property("DisableAsync", &TKWParallelGroupAction::DisableAsync);
  c.Property("ThreadStartDelayMs", &TKWParallelGroupAction::ThreadStartDelayMs);
  c.Property("LimitThreads", &TKWParallelGroupAction::LimitThreads);
  c.Property("MaxThreads", &TKWParallelGroupAction::GetMaxThreads, &TKWParallelGroupAction::SetMaxThreads);
  c.Property("ThreadStartDelay", &TKWParallelGroupAction::GetThreadStartDelay,
             &TKWParallelGroupAction::SetThreadStartDelay)
      .Stored(false);
}

namespace {

constexpr std::chrono::milliseconds kEndPoll{100};

bool BannedAsImmediateChild(TKWActionType type) {
  switch (type) {
    case atTryAction:
    case atCatchAction:
    case atFinallyAction:
    case atEndAction:
    case atElseAction:
    case atExitActionListAction:
      return true;
    default:
      return false;
  }
}

TKWAction* ToAction(const std::shared_ptr<IKWAction>& action) { return dynamic_cast<TKWAction*>(action.get()); }

// The first action below parent, depth first, that cannot run in a branch.
TKWAction* FirstBannedBelow(TKWAction& parent) {
  for (int32_t i = 0; i < parent.GetChildActionCount(); ++i) {
    auto* child = ToAction(parent.GetChildAction(i));
    if (!child) continue;
    if (!child->CanRunUnderAsync()) return child;
    if (auto* below = FirstBannedBelow(*child)) return below;
  }
  return nullptr;
}

void UpdateOwnedNamespace(const std::shared_ptr<IKWAction>& action) {
  if (auto owner = Supports<IOwnsVariableNamespace>(action)) owner->UpdateNamespaceParent();
}

}  // namespace

TKWParallelGroupAction::TKWParallelGroupAction() {
  SetNamespaceName("Async Group");
  SetCanTerminate(true);
}

void TKWParallelGroupAction::ResetBuildStatus() {
  TGroupAction::ResetBuildStatus();
  ranAsync_ = false;
}

std::string TKWParallelGroupAction::GetErrors() const {
  std::lock_guard lock(textsLock_);
  return collectedErrors_.empty() ? TGroupAction::GetErrors() : collectedErrors_;
}

std::string TKWParallelGroupAction::GetErrorActionDescription() {
  {
    std::lock_guard lock(textsLock_);
    if (!collectedDescriptions_.empty()) return collectedDescriptions_;
  }
  return TGroupAction::GetErrorActionDescription();
}

void TKWParallelGroupAction::AddError(const std::string& errorActionDescription, const std::string& errors) {
  std::lock_guard lock(textsLock_);
  if (!errors.empty()) collectedErrors_ += (collectedErrors_.empty() ? "" : "\r\n\r\n") + errors;
  if (!errorActionDescription.empty()) {
    collectedDescriptions_ += (collectedDescriptions_.empty() ? "" : "\r\n\n\n") + errorActionDescription;
  }
}

std::string TKWParallelGroupAction::GetFormattedDescription() {
  std::string settings;
  if (DisableAsync) {
    settings = "[Async Disabled]";
  } else {
    std::string parts;
    if (LimitThreads) parts = "Thread Limit: " + std::to_string(maxThreads_);
    if (ThreadStartDelayMs > 0) {
      parts += (parts.empty() ? "" : ", ") + std::string("Delay Start: ") + std::to_string(ThreadStartDelayMs) + "ms";
    }
    if (!parts.empty()) settings = "[" + parts + "]";
  }
  return InternalGetActionName() + " " + settings;
}

void TKWParallelGroupAction::StopSignalled() {
  TGroupAction::StopSignalled();
  stop_ = true;
  stopEvent_.SetEvent();
  endEvent_.SetEvent();
}

void TKWParallelGroupAction::TerminateAction() {
  TGroupAction::TerminateAction();
  if (!threadsActive_) return;
  stop_ = true;
  stopEvent_.SetEvent();
  endEvent_.SetEvent();
  std::lock_guard lock(arrayLock_);
  for (const TBranch& branch : branches_) {
    if (branch.Thread && !branch.Thread->GetFinished()) branch.Thread->TerminateAction();
  }
}

void TKWParallelGroupAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) {
  TGroupAction::GetNextActionSource(state, answer);
  // Run sequentially, the children are stepped like any group's; run as branches, they are done.
  const bool sequential = settings_.DisableAsync || (stepMode_ && !ranAsync_);
  if (!sequential) answer = naDelegateToParent;
}

bool TKWParallelGroupAction::CheckChildren() {
  bool allowed = true;
  for (int32_t i = 0; i < GetChildActionCount(); ++i) {
    auto child = GetChildAction(i);
    if (!BannedAsImmediateChild(child->GetActionType())) continue;
    SendMessage("Action : " + child->GetDescription() + " - cannot be an immediate child of an async group!",
                TStatusTag::Error);
    allowed = false;
  }
  if (!allowed) return false;
  if (auto* banned = FirstBannedBelow(*this)) {
    SendMessage("Action : " + banned->GetDescription() + " - cannot run under async groups!", TStatusTag::Error);
    SendMessage("Unsupported actions found under ASync action group.", TStatusTag::Error);
    return false;
  }
  return true;
}

bool TKWParallelGroupAction::Execute() {
  buildStopped_ = false;
  threadsActive_ = false;
  stop_ = false;
  ranAsync_ = false;
  stopEvent_.ResetEvent();
  endEvent_.ResetEvent();
  {
    std::lock_guard lock(textsLock_);
    collectedErrors_.clear();
    collectedDescriptions_.clear();
  }
  settings_ = {DisableAsync, ThreadStartDelayMs, LimitThreads, maxThreads_};

  if (!CheckChildren()) return false;

  auto context = GetActionContext();
  auto stepper = context ? context->GetStepper() : nullptr;
  stepMode_ = stepper && stepper->GetStepMode() == TSteppingMode::SteppingInto;
  if (stepMode_ || settings_.DisableAsync) {
    SendMessage("Async disabled - running child actions sequentially", TStatusTag::Information);
    return true;
  }
  SendMessage("Running child actions asynchronously", TStatusTag::Information);
  if (settings_.LimitThreads) SendMessage("Thread Limit: " + std::to_string(settings_.MaxThreads), TStatusTag::Information);
  if (settings_.DelayMs > 0) {
    SendMessage("Delay Start: " + std::to_string(settings_.DelayMs) + "ms", TStatusTag::Information);
  }
  ranAsync_ = true;
  if (!context) {
    SendMessage("Error : no run context", TStatusTag::Error);
    return false;
  }
  return RunBranches(*context) && !GetTerminated();
}

void TKWParallelGroupAction::StartBranch(size_t index) {
  // Counted before it starts: a branch that ends at once must find itself counted.
  {
    std::lock_guard lock(counterLock_);
    ++running_;
  }
  std::lock_guard lock(arrayLock_);
  branches_[index].Started = true;
  branches_[index].Thread->Start();
}

void TKWParallelGroupAction::OnThreadTerminate(size_t index) {
  std::lock_guard counter(counterLock_);
  std::lock_guard array(arrayLock_);
  // A branch that never started (a stop opened its gate) was never counted.
  if (index >= branches_.size() || !branches_[index].Started) return;
  if (!threadsActive_ || heldBack_ == 0 || stop_ || GetTerminated()) {
    if (--running_ <= 0) endEvent_.SetEvent();
    return;
  }
  // The ending branch hands its place to the next one held back.
  const size_t next = branches_.size() - heldBack_;
  --heldBack_;
  branches_[next].Started = true;
  branches_[next].Thread->Start();
}

void TKWParallelGroupAction::WaitForBranches(bool untilStop) {
  for (;;) {
    {
      std::lock_guard lock(counterLock_);
      if (running_ <= 0 || (untilStop && stop_)) return;
      // Set again by the last branch's end (under this lock) or by a stop.
      endEvent_.ResetEvent();
    }
    clock_->WaitFor(endEvent_, kEndPoll);
  }
}

bool TKWParallelGroupAction::RunBranches(IKWActionContext& context) {
  auto factory = TCoreIoC::Resolve<IKWRunEngineFactory>();
  auto stepper = context.GetStepper();
  auto currentList = context.GetCurrentActionList();
  const std::string targetID = currentList ? currentList->GetTargetID() : std::string();

  // Every child goes back to the group in its place, whatever happens below.
  std::vector<std::shared_ptr<IKWAction>> original;
  for (int32_t i = 0; i < GetChildActionCount(); ++i) original.push_back(GetChildAction(i));
  struct RestoreChildren {
    TKWParallelGroupAction& group;
    const std::vector<std::shared_ptr<IKWAction>>& original;
    ~RestoreChildren() {
      auto self = group.Self();
      for (const auto& child : original) {
        auto* action = ToAction(child);
        if (!action || action->GetParent() == self) continue;
        action->SetParent(self);
        UpdateOwnedNamespace(child);
      }
      for (size_t i = original.size(); i-- > 1;) group.MoveChildBefore(original[i - 1], original[i]);
      // Freed outside the lock: a thread freed at its gate ends through the callback, which
      // takes the lock.
      std::vector<TBranch> branches;
      {
        std::lock_guard lock(group.arrayLock_);
        branches.swap(group.branches_);
      }
    }
  } restore{*this, original};

  std::vector<std::shared_ptr<IKWAction>> children;
  for (const auto& child : original) {
    if (child->GetEnabled() && child->GetActionType() != atCommentAction) children.push_back(child);
  }
  const size_t limit = size_t(std::max(settings_.MaxThreads, 1));
  const size_t startNow = settings_.LimitThreads && children.size() >= limit ? limit : children.size();
  {
    std::lock_guard counter(counterLock_);
    running_ = 0;
    heldBack_ = children.size() - startNow;
  }
  {
    std::lock_guard lock(arrayLock_);
    branches_.clear();
    branches_.reserve(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
      TBranch branch;
      branch.Child = children[i];
      branch.ActionList = factory->NewBranchActionList(targetID, GetVariableNameSpace());
      if (currentList) branch.ActionList->SetRunInstance(currentList->GetRunInstance());
      auto root = branch.ActionList->GetRootAction();
      if (auto* rootAction = ToAction(root)) {
        rootAction->SetObjectID(GetObjectID());
        rootAction->SetRunCount(GetRunCount());
      }
      ToAction(branch.Child)->SetParent(root);
      UpdateOwnedNamespace(branch.Child);
      branch.Thread = factory->NewBranchThread(context.GetProject(), branch.ActionList,
                                               context.GetApplicationInstance(), GetVariableNameSpace(),
                                               context.GetDependencyChain(),
                                               stepper ? stepper->GetCancellationToken() : nullptr,
                                               [this, i] { OnThreadTerminate(i); });
      branches_.push_back(std::move(branch));
    }
  }

  threadsActive_ = true;
  for (size_t i = 0; i < startNow && !stop_; ++i) {
    StartBranch(i);
    if (stop_) break;
    if (settings_.DelayMs > 0 && i + 1 < children.size()) {
      clock_->WaitFor(stopEvent_, std::chrono::milliseconds(settings_.DelayMs));
    }
  }

  WaitForBranches(true);
  if (stop_) {
    {
      std::lock_guard lock(arrayLock_);
      for (const TBranch& branch : branches_) {
        if (!branch.Thread->GetFinished()) branch.Thread->StopSignalled();
      }
    }
    WaitForBranches(false);
  }
  threadsActive_ = false;

  // Joined outside the array lock: an ending branch's callback takes it.
  std::vector<TBranch> snapshot;
  {
    std::lock_guard lock(arrayLock_);
    snapshot = branches_;
  }
  bool result = true;
  for (const TBranch& branch : snapshot) {
    if (!branch.Started) branch.Thread->StopSignalled();  // it ends at its gate without running
    branch.Thread->WaitFor();
    ToAction(branch.Child)->SetParent(Self());
    UpdateOwnedNamespace(branch.Child);
    const bool ran = branch.Thread->GetRunResult();
    result = result && ran;
    if (!ran) AddError(branch.Thread->GetErrorActionDescription(), branch.Thread->GetErrors());
    if (branch.Thread->GetBuildStopped()) {
      buildStopped_ = true;
      result = result && branch.Thread->GetBuildStoppedResult();
    }
  }
  return result;
}

void RegisterParallelGroupAction() {
  ActionService()->RegisterActionType("Flow Control", ActionClassOf<TKWParallelGroupAction>(),
                                      "PARALLELACTIONGROUP");
  TSerializationRegistry::RegisterClass<TKWParallelGroupAction>();
}

}  // namespace quillon
