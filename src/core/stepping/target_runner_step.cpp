// One step of the action-list runner, in phases over one outcome: the action's start, its
// condition, its execution inside the terminate window with its scripts and counters, the
// routing by action type and the choice of the next action; the closing runs on every way out.
// Also the terminate request that may reach the action while it executes.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/event_script_call.h"
#include "core/base/class_answer.h"
#include "core/base/variant.h"
#include "core/contracts/stepping_state_interfaces.h"
#include "core/scripting/script_engine.h"
#include "core/stepping/exception_block_stack.h"
#include "core/stepping/step_scripts.h"
#include "core/stepping/target_runner.h"

namespace quillon {

// What one step has settled so far; the phases read and write it in turn.
struct TTargetRunner::TStepOutcome {
  TStepOutcome(TKWAction& action, const std::shared_ptr<IKWAction>& ref)
      : action_(action), ref_(ref), type_(ref->GetActionType()) {}
  bool IsComment() const { return type_ == atCommentAction; }

  TKWAction& action_;
  const std::shared_ptr<IKWAction>& ref_;
  const TKWActionType type_;
  bool stoppedBefore_ = false;  // the run had been stopped before the step began
  bool skip_ = false;           // the condition or the before script passed the action over
  bool executed_ = false;       // the action ran and succeeded, its after script too
  bool result_ = false;
  bool continueRun_ = false;
  bool handled_ = false;  // the action type's own routing chose the next action
  bool windowOpen_ = false;
  // The log title as the start message read it, and how many scripts had run by then.
  std::string startTitle_;
  uint64_t loansAtStart_ = 0;
};

namespace {

TKWAction& BaseOf(const std::shared_ptr<IKWAction>& action) {
  TKWAction* base = action ? action->BaseAction() : nullptr;
  if (!base) throw EAssertionFailed("The action-list runner runs only actions of the base action class");
  return *base;
}

// Raises a counter variable by one; a value that is no number counts from 0.
void IncrementVariable(TKWAction& action, const std::string& name, bool skipEmpty) {
  TVariant value = action.GetVariableValue(name);
  if (value.IsNull() || (skipEmpty && value.IsEmpty())) return;
  int32_t count = 0;
  try {
    count = static_cast<int32_t>(std::stoll(value.ToString()));
  } catch (const std::exception&) {
    count = 0;
  }
  action.SetVariable(name, TVariant(count + 1));
}

// Runs a step's closing on every way out of the step. The normal way calls Close, so a fault
// of the closing reaches the caller. While a fault of the step unwinds, the destructor closes
// and drops a fault of the closing: a destructor never throws, and the step's fault, the first,
// is the one the caller hears of.
template <typename Closing>
class TStepClosingGuard {
 public:
  explicit TStepClosingGuard(Closing closing) : closing_(std::move(closing)) {}
  TStepClosingGuard(const TStepClosingGuard&) = delete;
  TStepClosingGuard& operator=(const TStepClosingGuard&) = delete;
  ~TStepClosingGuard() {
    if (closed_) return;
    closed_ = true;
    try {
      closing_();
    } catch (...) {
      // The step's own fault is on its way to the caller.
    }
  }

  void Close() {
    closed_ = true;
    closing_();
  }

 private:
  Closing closing_;
  bool closed_ = false;
};

}  // namespace

void TTargetRunner::IncrementErrorCount(TKWAction& action) {
  IncrementVariable(action, "ERRORCOUNT", true);
  IncrementVariable(action, "TQRUNERRORS", true);
}

void TTargetRunner::IncrementIgnoredErrors(TKWAction& action) {
  IncrementVariable(action, "IGNOREDERRORS", false);
  IncrementVariable(action, "TQIGNOREDRUNERRORS", false);
}

void TTargetRunner::DoStartAction(TStepOutcome& step) {
  step.action_.StartAction(context_);
  step.loansAtStart_ = stepScripts_->LoansMade();
  context_->SendStartActionMessage(step.action_, step.ref_, &step.startTitle_);
}

void TTargetRunner::DoEndAction(TKWAction& action, const std::shared_ptr<IKWAction>& ref, bool result) {
  action.EndAction(result);
  context_->SendEndActionMessage(action, ref, result);
}

bool TTargetRunner::StepAction(const std::shared_ptr<IKWAction>& ref) {
  TStepOutcome step(BaseOf(ref), ref);
  SetCurrentAction(ref);
  State().SendStateUpdate();
  step.stoppedBefore_ = State().GetBuildStopped();
  TStepClosingGuard closing([this, &step] { CloseStep(step); });
  RunStep(step);
  closing.Close();
  return step.result_;
}

void TTargetRunner::RunStep(TStepOutcome& step) {
  if (!PrepareStep(step) || !GuardStep(step) || !ExecuteStep(step)) return;
  CloseTerminateWindow(step);
  State().SendStateUpdate();
  SetNextAction(nullptr);
  if (!RouteStep(step)) ChooseNextStep(step);
  KeepStepErrors(step);
}

// The action's start; false when its local variables cannot be reset, which ends the list.
bool TTargetRunner::PrepareStep(TStepOutcome& step) {
  TKWAction& action = step.action_;
  if (!exitActionList_) exitActionList_ = step.type_ == atExitActionListAction;
  UpdateExceptionStack(step.ref_);

  bool localsFailed = false;
  std::string localsError;
  try {
    action.ResetLocalVariables();
  } catch (const std::exception& e) {
    localsFailed = true;
    localsError = ExceptionMessage(e);
  }
  if (ClassImplements<IKWScriptDebuggerEnable>(action)) {
    dynamic_cast<IKWScriptDebuggerEnable&>(action).SetScriptDebuggerEnable(scriptDebuggerEnable_);
  }
  DoStartAction(step);
  if (!localsFailed) return true;
  SetNextAction(nullptr);
  SetRunResult(false);
  action.SetActionStatus(bsError);
  action.SendMessage("Error in Action Local variables : " + localsError, TStatusTag::Error);
  return false;
}

// The condition; false when it cannot be evaluated, which ends the step where it stands.
bool TTargetRunner::GuardStep(TStepOutcome& step) {
  return stepScripts_->CheckCondition(step.action_, step.ref_, step.skip_);
}

// The before script and the action's run, or the pass over a skipped action or a comment,
// inside the terminate window; false when a nested run was interrupted: that ends this list
// too, and the next action still names this one.
bool TTargetRunner::ExecuteStep(TStepOutcome& step) {
  OpenTerminateWindow(step);
  const bool beforeFailed =
      !step.skip_ && !step.IsComment() && !stepScripts_->DoBeforeScript(step.action_, step.ref_, step.skip_);
  // A skipped Exit Action List does not exit.
  if (exitActionList_ && step.skip_) exitActionList_ = false;

  if (step.skip_ || State().GetIsStopped() || step.IsComment()) {
    step.result_ = true;
    step.continueRun_ = true;
    if (step.ref_->GetActionStatus() != bsCompleted && State().GetIsDebugging()) step.ref_->SetActionStatus(bsSkipped);
    return true;
  }
  if (!beforeFailed) {
    // With no script run since the start message (no condition, no before script), the action's
    // properties are as that message read them, and so is its log title.
    const bool titleRead = stepScripts_->LoansMade() == step.loansAtStart_;
    if (StoppedBeforeExecution(step)) {
      step.result_ = false;
    } else {
      step.result_ = titleRead ? step.action_.DoExecute(step.startTitle_) : step.action_.DoExecute();
    }
  }
  step.executed_ = step.result_;
  State().SetCurrentActionCanSkipPause(false);
  RecordBuildStop(step);
  step.continueRun_ = step.result_ || step.action_.GetIgnoreFailure();
  if (State().GetIsInteruptedStopped()) return false;
  SettleStep(step);
  return true;
}

// A stop hands itself to the current action only once that action runs: one that came while
// the step was set up found it not running and left it alone. Marked running first, the action
// is stopped here when the run's token was signalled by then; a stop after the mark finds it
// running. The fence keeps the mark before the look at the token, as the stopper signals the
// token before it looks at the action.
bool TTargetRunner::StoppedBeforeExecution(TStepOutcome& step) {
  step.action_.SetActionStatus(bsRunning);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  const CancellationTokenPtr token = stepper_ ? stepper_->GetCancellationToken() : nullptr;
  if (!token || !token->IsSignalled()) return false;
  if (!step.action_.IsStopSignalled()) step.action_.StopSignalled();
  step.action_.SetActionStatus(step.action_.GetIgnoreFailure() ? bsErrorIgnored : bsError);
  return true;
}

void TTargetRunner::OpenTerminateWindow(TStepOutcome& step) {
  // From here to the closing of the window another thread may terminate the action.
  terminateWindow_.Open();
  step.windowOpen_ = true;
  State().SetCanTerminate(true);
  State().SendStateUpdate();
  const bool followNext = nextAction_ != nullptr;
  step.action_.SetCanTerminateChanged([this, followNext](bool value) {
    State().SetCurrentActionCanTerminate(value);
    if (followNext) {
      OnNextActionCanTerminateChanged();
    } else {
      State().SendStateUpdate();
    }
  });
}

void TTargetRunner::CloseTerminateWindow(TStepOutcome& step) {
  if (!step.windowOpen_) return;
  step.windowOpen_ = false;
  step.action_.SetCanTerminateChanged(nullptr);
  terminateWindow_.Close();
  State().SetCanTerminate(false);
}

// The first stop of the run is taken from this action (a Stop Run, a group whose branch
// stopped); once stopped, the stop's result is the step's.
void TTargetRunner::RecordBuildStop(TStepOutcome& step) {
  if (State().GetBuildStopped()) {
    step.result_ = State().GetBuildStoppedResult();
    return;
  }
  if (step.type_ == atAsyncAction) {
    auto* group = dynamic_cast<IKWAsyncGroupAction*>(&step.action_);
    State().SetBuildStopped(group && group->GetBuildStopped());
  } else {
    State().SetBuildStopped(step.type_ == atStopAction);
  }
  State().SetBuildStoppedResult(step.result_ || step.action_.GetIgnoreFailure());
}

// The after script, the error counters, the dynamic properties and the action's status.
void TTargetRunner::SettleStep(TStepOutcome& step) {
  TKWAction& action = step.action_;
  if (!stepScripts_->DoAfterScript(action, step.ref_, step.executed_, step.continueRun_)) {
    step.continueRun_ = action.GetIgnoreFailure();
    step.result_ = false;
    step.executed_ = false;
  }

  if (!step.executed_) {
    if (step.continueRun_) IncrementIgnoredErrors(action);
    IncrementErrorCount(action);
  }
  if (step.continueRun_) action.SaveDynamicProperties();
  step.result_ = step.continueRun_;
  if (!step.result_) {
    step.ref_->SetActionStatus(bsError);
    errorActionID_ = step.ref_->GetObjectID();
    errorActionInstance_ = action.GetRunCount();
  } else if (step.executed_) {
    if (step.ref_->GetActionStatus() == bsError) step.ref_->SetActionStatus(bsCompleted);
  } else {
    step.ref_->SetActionStatus(bsErrorIgnored);
  }
}

// The action types that choose the next action themselves; true when this one did.
bool TTargetRunner::RouteStep(TStepOutcome& step) {
  switch (step.type_) {
    case atEndAction:
      StepAction_End(step.ref_, step.handled_, step.result_);
      break;
    case atStopAction:
      StepAction_StopBuild(step.ref_, step.handled_, step.result_);
      break;
    case atExitActionListAction:
      StepAction_ExitTarget(step.ref_, step.handled_);
      break;
    case atRunActionListAction:
    case atAsyncAction:
      // A branch's stop ends the run as a called list's does.
      StepAction_RunTarget(step.stoppedBefore_, step.handled_, step.result_);
      break;
    case atExitLoop:
      StepAction_ExitLoop(step.ref_, step.handled_, step.result_);
      break;
    case atIncludeProjectAction:
      StepAction_IncludeProject(step.ref_, step.stoppedBefore_, step.handled_, step.result_);
      break;
    default:
      break;
  }
  return step.handled_;
}

// The next action from the action's own answer, a fatal failure, or the exception frames.
void TTargetRunner::ChooseNextStep(TStepOutcome& step) {
  TKWAction& action = step.action_;
  const std::shared_ptr<IKWAction>& ref = step.ref_;
  std::shared_ptr<IKWAction> next;
  if (step.skip_ && ref->GetActionStatus() == bsCompleted) {
    ref->SetActionStatus(bsSkipped);
    next = action.GetNextAction(context_, ref);
    ref->SetActionStatus(bsCompleted);
  } else if (action.GetIsErrorFatal() && ref->GetActionStatus() == bsError) {
    SetRunResult(false);
    step.result_ = false;
    fatalActionError_ = true;
  } else if (!step.result_) {
    next = HandleAction_RaiseException(ref);
    if (next) step.result_ = true;
  } else {
    next = action.GetNextAction(context_, ref);
    if (!next && exceptionBlockStack_->Depth() > 0) {
      // The list would end inside a try block.
      if (step.type_ == atExitActionListAction || State().GetBuildStopped()) {
        next = HandleAction_StopBuild(ref, TStepperTarget::GetRunResult());
        if (next) step.result_ = true;
      } else {
        next = HandleAction_RaiseException(ref);
        step.result_ = next ? true : TStepperTarget::GetRunResult() && exceptionOccurred_;
      }
    } else if (!next) {
      step.result_ = TStepperTarget::GetRunResult() && !exceptionOccurred_;
    }
  }
  SetNextAction(next);
}

// Only a step that executed and failed leaves its texts: a skipped action or a Comment after
// the failure (in a Finally block) must not wipe them.
void TTargetRunner::KeepStepErrors(TStepOutcome& step) {
  TKWAction& action = step.action_;
  if (step.executed_ || step.skip_ || step.IsComment() || action.GetIgnoreFailure()) return;
  State().SetErrorMsgs(action.GetErrors());
  State().SetErrorActionDesc(action.ExpandExpression(action.GetErrorActionDescription(), false));
}

void TTargetRunner::CloseStep(TStepOutcome& step) {
  CloseTerminateWindow(step);
  DoEndAction(step.action_, step.ref_, step.executed_ || step.action_.GetIgnoreFailure());
  // The run thread sets the next action, so it reads it without the lock; nothing here sets it.
  UpdateCallStack(nextAction_);
  if (!nextAction_ && State().GetIsPaused()) SetRunState(asStopped);
  SetCurrentAction(nullptr);
}

// ---- Termination, from the stepper's thread.

void TTargetRunner::DoTerminateAction() {
  if (!State().GetCanTerminate() || !GetCurrentAction()) return;
  std::shared_ptr<IKWScriptEngineProvider> provider = provider_;
  if (!provider) {
    try {
      provider = TCoreScripting::Provider();
    } catch (const Exception&) {
      // No provider registered: no engine is lent to the action.
    }
  }
  std::shared_ptr<IKWAction> current;
  auto interruptEngine = [&] {
    if (!provider) return;
    std::shared_ptr<IKWActionScriptEngine> engine = provider->FindEngineForAction(current);
    if (engine && engine->IsRunning()) engine->InterruptScript();
  };
  terminateWindow_.TryWhileOpen([&] {
    // Read while the window is held open: the step cannot move on meanwhile. Read before, it
    // may name the action of a step that has closed its window since, and another step's
    // window would then terminate it.
    current = GetCurrentAction();
    if (!current) return;
    // A script-based action's own script ends with its termination below.
    if (!dynamic_cast<IKWScriptDebuggerEnable*>(current.get())) interruptEngine();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const TKWActionStatus status = current->GetActionStatus();
    if ((status == bsRunning || status == bsCompleted) && current->GetCanTerminate()) current->TerminateAction();
    interruptEngine();
    SetRunState(asInteruptStopping);
  });
}

void TTargetRunner::OnNextActionCanTerminateChanged() {
  std::shared_ptr<IKWAction> next = GetNextAction();
  if (!next) return;
  State().SetNextAction(next);
  State().SendStateUpdate();
}

}  // namespace quillon
