// The action-list runner's exception frames: entering and switching blocks at each step, the
// handlers of the action types that steer the flow, and the unwinding of failures, stops and
// exits through the enclosing blocks, innermost first.
#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/class_answer.h"
#include "core/contracts/stepping_state_interfaces.h"
#include "core/contracts/target_interface.h"
#include "core/stepping/base_action_or_null.h"
#include "core/stepping/exception_block_stack.h"
#include "core/stepping/exception_frame.h"
#include "core/stepping/target_runner.h"

namespace quillon {

namespace {

// Whether action lies anywhere below ancestor.
bool LiesWithin(const std::shared_ptr<IKWAction>& action, const std::shared_ptr<IKWAction>& ancestor) {
  // A null on either side counts as not within, so UnwindTryBlock leaves no frame when loopAction_
  // is empty.
  if (!action || !ancestor) return false;
  // The walk starts at the parent, so an action does not lie within itself.
  for (std::shared_ptr<IKWAction> parent = action->GetParent(); parent; parent = parent->GetParent()) {
    if (parent == ancestor) return true;
  }
  return false;
}

}  // namespace

void TTargetRunner::ResetRootChildren() {
  std::shared_ptr<ITarget> target = GetTarget();
  if (TKWAction* root = target ? BaseActionOrNull(target->GetRootAction()) : nullptr) root->ResetChildrenAtRuntime(false);
}

// Keeps the top frame in step with the given action: a Try pushes a frame, a Catch or Finally
// switches the block of the top one, and an End folds its stored outcome into the run's flags. The
// End's frame stays on the stack here; StepAction_End and the handlers it calls pop it.
void TTargetRunner::UpdateExceptionStack(const std::shared_ptr<IKWAction>& action) {
  IKWActionExceptionBlockStack& frames = *exceptionBlockStack_;
  switch (action->GetActionType()) {
    case atTryAction: {
      // A Try that is being retried keeps its frame. One entered afresh starts its retries
      // again, also when an earlier pass (of a loop) used some of them.
      std::shared_ptr<IKWExceptionFrame> top = frames.Peek();
      // HandleAction_RaiseException hands back a Try with its frame still on top, so finding the
      // same Try there means a retry.
      if (!top || top->GetTryAction() != action) {
        if (TKWAction* tryAction = BaseActionOrNull(action)) tryAction->SetRetryCount(0);
        frames.PushTry(action);
        exceptionOccurred_ = false;
      }
      break;
    }
    case atCatchAction:
      if (std::shared_ptr<IKWExceptionFrame> top = frames.Peek()) {
        top->StartBlock(action);
        // The Catch takes the failure over: the run counts as successful again until something
        // later fails.
        SetRunResult(true);
        exceptionOccurred_ = false;
      } else {
        fatalActionError_ = true;
      }
      break;
    case atFinallyAction:
      if (std::shared_ptr<IKWExceptionFrame> top = frames.Peek()) {
        // The stop is set aside while the Finally runs, so a new stop inside it shows as a change
        // of the flag. The End can set it again from GetStopBuild below.
        State().SetBuildStopped(false);
        State().SetBuildStoppedResult(true);
        top->StartBlock(action);
      } else {
        fatalActionError_ = true;
      }
      break;
    case atEndAction:
      if (frames.Depth() == 0) {
        fatalActionError_ = true;
      } else if (auto* end = ClassCast<IKWEndAction>(action.get())) {
        // Failure and stop are joined with "or", the run result with "and": an End can add a
        // failure or a stop but cannot clear one already noted.
        exceptionOccurred_ = exceptionOccurred_ || end->GetException();
        State().SetBuildStopped(State().GetBuildStopped() || end->GetStopBuild());
        SetRunResult(TStepperTarget::GetRunResult() && end->GetRunResult());
      }
      break;
    default:
      break;
  }
}

// ---- Type handlers.

void TTargetRunner::StepAction_End(const std::shared_ptr<IKWAction>& action, bool& handled, bool& result) {
  IKWActionExceptionBlockStack& frames = *exceptionBlockStack_;
  auto* end = ClassCast<IKWEndAction>(action.get());
  // The cases are tried in order of precedence: stop, failure, exit of the list, exit of a loop,
  // plain end. Setting handled tells the caller that the next action is settled here.
  if (!result || State().GetBuildStopped() || exceptionOccurred_) {
    if (State().GetBuildStopped()) {
      if (frames.Depth() == 0) {
        result = TStepperTarget::GetRunResult();
        return;
      }
      // The handler pops this End's own frame and overwrites the stop flag from the frames it
      // asks, so the End's answers must be stored after it, not before.
      SetNextAction(HandleAction_StopBuild(action, TStepperTarget::GetRunResult()));
      State().SetBuildStopped(end && end->GetStopBuild());
      State().SetBuildStoppedResult(end ? end->GetRunResult() : true);
      action->SetActionStatus(bsCompleted);
      // A frame still on the stack means a block took the stop, and the step counts as successful
      // so the flow can reach it. With two nested frames, one is popped and the outer one may
      // answer: true. With a single frame the stack empties, and the End's run result stands.
      result = frames.Depth() > 0 ? true : State().GetBuildStoppedResult();
      handled = true;
    } else if (exceptionOccurred_) {
      SetRunResult(false);
      if (frames.Depth() == 0) {
        result = false;
        return;
      }
      std::shared_ptr<IKWAction> next = HandleAction_RaiseException(action);
      SetNextAction(next);
      result = next ? true : TStepperTarget::GetRunResult() && exceptionOccurred_;
      handled = true;
    }
    return;
  }
  if (exitActionList_) {
    if (frames.Depth() == 0) {
      result = TStepperTarget::GetRunResult();
      return;
    }
    std::shared_ptr<IKWAction> next = HandleAction_ExitActionList(action);
    SetNextAction(next);
    result = next ? true : TStepperTarget::GetRunResult();
    handled = true;
  } else if (exitingLoop_) {
    // Leaving a loop: this block is done; go on to the next block inside the loop, or out.
    if (std::shared_ptr<IKWExceptionFrame> frame = frames.Pop()) exceptionOccurred_ = frame->ExceptionOccurred();
    // With two Try blocks inside the loop, the inner End pops its frame and this call returns the
    // outer Finally; the outer End comes here again and gets the action after the loop.
    SetNextAction(UnwindTryBlock(loopNextAction_));
    handled = true;
  } else if (std::shared_ptr<IKWExceptionFrame> frame = frames.Pop()) {
    // A plain end passes the frame's failure and stop on to the enclosing block. handled stays
    // false, so the choice of the next action is left to the caller.
    exceptionOccurred_ = frame->ExceptionOccurred();
    State().SetBuildStopped(frame->GetStopOccurred());
  }
}

// The action's own result becomes the run result and is handed to each frame asked. When a block
// takes the stop, the step itself reports success so that the block can run.
void TTargetRunner::StepAction_StopBuild(const std::shared_ptr<IKWAction>& action, bool& handled, bool& result) {
  if (action->GetActionStatus() == bsSkipped) return;
  SetRunResult(result);
  std::shared_ptr<IKWAction> next = HandleAction_StopBuild(action, result);
  SetNextAction(next);
  if (next) result = true;
  handled = true;
}

void TTargetRunner::StepAction_ExitTarget(const std::shared_ptr<IKWAction>& action, bool& handled) {
  if (action->GetActionStatus() == bsSkipped) return;
  SetNextAction(HandleAction_ExitActionList(action));
  handled = true;
}

// A stop flag that differs from its value before the step shows that the step changed it; an
// unchanged flag leaves the flow alone.
void TTargetRunner::StepAction_RunTarget(bool stoppedBefore, bool& handled, bool& result) {
  if (State().GetBuildStopped() == stoppedBefore) return;
  std::shared_ptr<IKWAction> next = HandleAction_StopBuild(GetCurrentAction(), State().GetBuildStoppedResult());
  SetNextAction(next);
  if (next) result = true;
  handled = true;
}

void TTargetRunner::StepAction_ExitLoop(const std::shared_ptr<IKWAction>& action, bool& handled, bool result) {
  if (action->GetActionStatus() == bsSkipped) return;
  // A failure or a stop takes precedence over leaving the loop and is left to its own handling.
  if (!result || exceptionOccurred_ || State().GetBuildStopped()) return;
  // Must be set before HandleExitLoop: with no Finally to run, that call completes the exit and
  // clears the flag again. Set afterwards, it would outlive the exit and misroute the next End.
  exitingLoop_ = true;
  SetNextAction(HandleExitLoop());
  handled = true;
}

void TTargetRunner::StepAction_IncludeProject(const std::shared_ptr<IKWAction>& action, bool stoppedBefore,
                                              bool& handled, bool& result) {
  if (State().GetBuildStopped() == stoppedBefore) return;
  TKWAction* base = BaseActionOrNull(action);
  // An ignored failure wipes the stop and leaves handled false, so the run goes on as after any
  // successful action.
  if (State().GetBuildStopped() && base && base->GetIgnoreFailure()) {
    State().SetBuildStopped(false);
    State().SetBuildStoppedResult(true);
    result = true;
    return;
  }
  SetNextAction(HandleAction_StopBuild(action, State().GetBuildStoppedResult()));
  result = true;
  handled = true;
}

// ---- Unwinding.

void TTargetRunner::AbandonExitLoop() {
  exitingLoop_ = false;
  loopAction_.reset();
  loopNextAction_.reset();
}

// Finds where a failure continues: a Try with retries left, else the first block that an enclosing
// frame offers. Null means that no frame took it.
std::shared_ptr<IKWAction> TTargetRunner::HandleAction_RaiseException(const std::shared_ptr<IKWAction>& action) {
  // A failure takes over the flow from an exit of a loop under way.
  AbandonExitLoop();
  exceptionOccurred_ = true;
  std::string description;
  std::string errors;
  // The texts come from the current action, which need not be the one passed in, and stay empty
  // without one. Each frame asked gets the same texts.
  if (TKWAction* current = BaseActionOrNull(GetCurrentAction())) {
    description = current->GetErrorActionDescription();
    errors = current->GetErrors();
  }
  IKWActionExceptionBlockStack& frames = *exceptionBlockStack_;
  std::shared_ptr<IKWAction> next;
  if (frames.Depth() > 0) {
    // A failure passed on by an End has already been through that End's block, so its frame goes
    // first and the enclosing one is asked.
    if (action->GetActionType() == atEndAction) frames.Pop();
    if (frames.Depth() > 0) {
      std::shared_ptr<IKWAction> tryRef = frames.Peek()->GetTryAction();
      TKWAction* tryAction = BaseActionOrNull(tryRef);
      if (tryAction) tryAction->ResetChildrenAtRuntime(false);
      // With a maximum of 2, the first failure raises the count to 1 and the second to 2, each
      // returning the Try; the third finds 2 < 2 false and goes on to the frames.
      if (tryAction && tryAction->GetRetryCount() < tryAction->GetMaxRetryAttempts()) {
        tryAction->SetRetryCount(tryAction->GetRetryCount() + 1);
        return tryRef;
      }
      do {
        std::shared_ptr<IKWExceptionFrame> top = frames.Peek();
        next = top->HandleException(description, errors);
        exceptionOccurred_ = top->ExceptionOccurred();
        // A frame is popped only when it offers no block, so a returned Catch or Finally finds its
        // own frame on top in UpdateExceptionStack.
        if (!next) frames.Pop();
      } while (!next && frames.Depth() > 0);
    }
  }
  if (!next) ResetRootChildren();
  return next;
}

std::shared_ptr<IKWAction> TTargetRunner::HandleAction_StopBuild(const std::shared_ptr<IKWAction>& action,
                                                                 bool runResult) {
  AbandonExitLoop();
  ResetRootChildren();
  IKWActionExceptionBlockStack& frames = *exceptionBlockStack_;
  if (frames.Depth() > 0 && action && action->GetActionType() == atEndAction) frames.Pop();
  std::shared_ptr<IKWAction> next;
  while (!next && frames.Depth() > 0) {
    std::shared_ptr<IKWExceptionFrame> top = frames.Peek();
    next = top->HandleStopBuild(runResult);
    // The flag follows the frame asked last; with no frame on the stack it keeps its value.
    State().SetBuildStopped(top->GetStopOccurred());
    if (!next) frames.Pop();
  }
  return next;
}

std::shared_ptr<IKWAction> TTargetRunner::HandleAction_ExitActionList(const std::shared_ptr<IKWAction>& action) {
  AbandonExitLoop();
  ResetRootChildren();
  IKWActionExceptionBlockStack& frames = *exceptionBlockStack_;
  if (frames.Depth() > 0 && action && action->GetActionType() == atEndAction) frames.Pop();
  std::shared_ptr<IKWAction> next;
  while (!next && frames.Depth() > 0) {
    next = frames.Peek()->HandleAction_ExitActionList();
    if (!next) frames.Pop();
  }
  return next;
}

// Must be called while the Exit Loop is the current action, and throws when it is not or when it
// names no loop.
std::shared_ptr<IKWAction> TTargetRunner::HandleExitLoop() {
  std::shared_ptr<IKWAction> current = GetCurrentAction();
  auto* exitLoop = dynamic_cast<IKWExitLoopAction*>(current.get());
  if (!exitLoop) throw Exception("HandleExitLoopFromTryBlock called on non Exit Loop Action");
  loopAction_ = exitLoop->GetLoopAction();
  if (!loopAction_) throw EAssertionFailed("Exit Loop has no loop to leave");
  // Asked now and kept, because the Finally blocks run on the way out make other actions current
  // before the exit completes.
  loopNextAction_ = BaseActionOrNull(current)->GetNextAction(context_, current);
  return UnwindTryBlock(loopNextAction_);
}

// Blocks inside the loop are left innermost first: each one's Finally runs (unless it is the
// part already running), its Catch is passed over, and its End hands the flow back here.
std::shared_ptr<IKWAction> TTargetRunner::UnwindTryBlock(std::shared_ptr<IKWAction> loopNextAction) {
  IKWActionExceptionBlockStack& frames = *exceptionBlockStack_;
  while (std::shared_ptr<IKWExceptionFrame> top = frames.Peek()) {
    // For a Try around a loop that holds another Try, the inner frame is left and the outer one
    // stays, since the loop exit does not leave its block.
    if (!LiesWithin(top->GetTryAction(), loopAction_)) break;
    std::shared_ptr<IKWAction> finally = top->GetFinallyAction();
    // The frame stays on the stack while its Finally runs. Without the ebFinally test, an Exit
    // Loop inside a Finally would start that same Finally again.
    if (finally && top->GetCurrentBlock() != ebFinally && top->GetEndAction()) return finally;
    exceptionOccurred_ = top->ExceptionOccurred();
    frames.Pop();
  }
  // Out of the loop: the exit is complete, and the loop starts afresh when entered again.
  std::shared_ptr<IKWAction> loop = std::move(loopAction_);
  AbandonExitLoop();
  if (TKWAction* base = BaseActionOrNull(loop)) base->ResetChildrenAtRuntime(true);
  // The parameter is a copy, so it survives the clearing of loopNextAction_ in AbandonExitLoop.
  return loopNextAction;
}

}  // namespace quillon
