// Actions for tests of the action-list runner: steps that succeed, fail, wait or run a nested
// list, each recording its runs in a shared trace, and small stand-ins for the block, stop,
// exit, comment and loop actions whose flow answers the runner relies on.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_iterator.h"
#include "core/actions/test_actions.h"
#include "core/base/variant.h"
#include "core/contracts/target_dependency_chain_interface.h"

namespace quillon::testing {

// The names of the actions that executed, in order; any thread may add.
class TRunTrace {
 public:
  void Add(const std::string& name) {
    std::lock_guard lock(mutex_);
    names_.push_back(name);
  }
  std::vector<std::string> Names() const {
    std::lock_guard lock(mutex_);
    return names_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> names_;
};

// An action of a chosen type whose execution is recorded and answered by OnExecute (success
// when there is none).
class TTracedAction : public TTestAction {
 public:
  TKWActionType GetActionType() override { return Type; }
  bool IsComment() override { return Type == atCommentAction; }

  std::string GetObjectLockID() const override { return LockID; }
  // Waits until the action is terminated or the time passes; true when terminated.
  bool WaitForTermination(uint32_t milliseconds) {
    return TerminateEvent().WaitFor(milliseconds) == wrSignaled || GetTerminated();
  }

  TKWActionType Type = atStandardAction;
  std::shared_ptr<TRunTrace> Trace;
  std::function<bool(TTracedAction&)> OnExecute;
  std::string LockID;

 protected:
  bool Execute() override {
    if (Trace) Trace->Add(FText);
    return OnExecute ? OnExecute(*this) : true;
  }
};

// A step that fails with a message (its errors then name it).
inline bool FailWithMessage(TTracedAction& action) {
  action.SendMessage(action.FText + " failed", TStatusTag::Error);
  return false;
}

class TTryStandIn : public TTracedAction, public IKWTryAction {
 public:
  TTryStandIn() { Type = atTryAction; }
  bool GetException() override { return false; }
  void SetException(bool) override {}
};

// Skips its children unless a failure was handed to it; the flag is cleared by the question.
class TCatchStandIn : public TTracedAction, public IKWCatchAction {
 public:
  TCatchStandIn() { Type = atCatchAction; }
  void SetException(bool value) override { exception_ = value; }
  bool GetException() override { return exception_; }
  void SetErrors(const std::string& description, const std::string& text) override {
    ErrorDescription = description;
    ErrorText = text;
  }
  std::string ErrorDescription;
  std::string ErrorText;
  std::atomic<int> BeforeChildrenQuestions{0};

 protected:
  bool Execute() override {
    if (!exception_) SetActionStatus(bsCompletedSkipped);
    return TTracedAction::Execute();
  }
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override {
    if (state != nsBeforeChildren) return;
    ++BeforeChildrenQuestions;
    if (!exception_) answer = naDelegateToParent;
    exception_ = false;
  }

 private:
  bool exception_ = false;
};

class TFinallyStandIn : public TTracedAction, public IKWFinallyAction {
 public:
  TFinallyStandIn() { Type = atFinallyAction; }
};

class TEndStandIn : public TTracedAction, public IKWEndAction {
 public:
  TEndStandIn() { Type = atEndAction; }
  void SetRunResult(bool value) override { runResult_ = value; }
  bool GetRunResult() override { return runResult_; }
  void SetException(bool value) override { exception_ = value; }
  bool GetException() override { return exception_; }
  void SetStopBuild(bool value) override { stopBuild_ = value; }
  bool GetStopBuild() override { return stopBuild_; }
  void StoreErrors(const std::string&, const std::string& text) override { StoredErrors = text; }
  void ResetBuildStatus() override {
    TTracedAction::ResetBuildStatus();
    runResult_ = true;
    exception_ = false;
    stopBuild_ = false;
  }
  std::string StoredErrors;

 private:
  bool runResult_ = true;
  bool exception_ = false;
  bool stopBuild_ = false;
};

// Stop Run and Exit Action List: their own flow answer is "nowhere".
class TJumpStandIn : public TTracedAction {
 public:
  explicit TJumpStandIn(TKWActionType type = atStopAction, bool buildResult = true) : BuildResult(buildResult) {
    Type = type;
  }
  bool BuildResult;

 protected:
  bool Execute() override {
    TTracedAction::Execute();
    if (Type == atStopAction) {
      SendMessage("Run Stopped", BuildResult ? TStatusTag::Success : TStatusTag::Error);
      return BuildResult;
    }
    return true;
  }
  void GetNextActionSource(TKWNextActionSourceState, TKWNextAction& answer) override { answer = naNone; }
};

// A loop of Passes passes over its children; its loop variable is "Item".
class TPassLoop : public TKWBaseIterator {
 public:
  TPassLoop() { SetKWVariable("Item"); }
  std::string GetFormattedDescription() override { return Name; }
  bool BeforeFirstIteration() override {
    SetIterationCount(Passes);
    if (Trace) Trace->Add(Name + " starts");
    return true;
  }
  TVariant GetCurrentValue() override { return TVariant(GetCurrentIteration()); }

  std::string Name = "loop";
  int32_t Passes = 1;
  std::shared_ptr<TRunTrace> Trace;
};

// Leaves the nearest loop around it: its flow answer is the action after the loop.
class TExitLoopStandIn : public TTracedAction, public IKWExitLoopAction {
 public:
  TExitLoopStandIn() { Type = atExitLoop; }
  std::shared_ptr<IKWAction> GetLoopAction() override {
    for (auto parent = GetParent(); parent; parent = parent->GetParent()) {
      if (dynamic_cast<IKWIteratorAction*>(parent.get())) return parent;
    }
    return nullptr;
  }
  using TKWAction::GetNextAction;
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action) override {
    std::shared_ptr<IKWAction> loop = GetLoopAction();
    // Only an Exit Loop that ran leaves its loop; a skipped one lets the loop go on.
    if (action.get() != static_cast<IKWAction*>(this) || !loop || GetActionStatus() == bsSkipped) {
      return TTracedAction::GetNextAction(action);
    }
    auto* outer = dynamic_cast<TKWAction*>(loop->GetParent().get());
    return outer ? outer->GetNextAction(loop) : nullptr;
  }
};

class TDependencyChainStandIn : public ITargetDependencyChain {
 public:
  bool HasRun(const std::string&) override { return false; }
  void MarkAsRun(const std::string&) override {}
  void Reset() override {}
  void Restore() override {}
};

}  // namespace quillon::testing
