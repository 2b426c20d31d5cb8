/*
 * Works out where control goes inside a protected block. SetTryAction finds the block's parts
 * once; StartBlock must then be told of each part as it begins, because the Handle methods choose
 * the next action from the current block. Failures are also written into the Catch or End action,
 * and stops into the End, so that the details are there when the flow reaches it.
 */
#include "core/stepping/exception_frame.h"

#include <cstdint>
#include <utility>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/class_answer.h"
#include "core/base/exception.h"

namespace quillon {

namespace {

// Walks the Try's following siblings that take part in a block (enabled and not a Comment),
// in order. The Try's parent is looked up once, and the walk goes on from where it stopped.
class TBlockWalk {
 public:
  // A null Try, an action without a base, or a missing parent leaves parent_ null, and Next then
  // returns null from the start. parentRef_ keeps the parent alive while the raw parent_ is in
  // use.
  explicit TBlockWalk(const std::shared_ptr<IKWAction>& tryAction) {
    TKWAction* base = tryAction ? tryAction->BaseAction() : nullptr;
    if (base) parentRef_ = base->GetParent();
    parent_ = parentRef_ ? parentRef_->BaseAction() : nullptr;
    if (parent_) at_ = parent_->GetChildActionIndexOf(tryAction.get());
  }

  std::shared_ptr<IKWAction> Next() {
    if (!parent_ || at_ < 0) return nullptr;
    // The index is raised before each read, so the walk starts just after the Try and resumes
    // after the last action returned. With the Try at 2, a Comment at 3, a disabled Catch at 4 and
    // the End at 5, the first call returns the End and leaves at_ at 5.
    for (std::shared_ptr<IKWAction> sibling = parent_->GetChildAction(++at_); sibling;
         sibling = parent_->GetChildAction(++at_)) {
      // An action of another kind has no siblings to offer: the walk ends after it.
      const bool hasSiblings = sibling->BaseAction() != nullptr;
      if (sibling->GetEnabled() && sibling->GetActionType() != atCommentAction) {
        if (!hasSiblings) at_ = -1;
        return sibling;
      }
      if (!hasSiblings) return nullptr;
    }
    return nullptr;
  }

 private:
  std::shared_ptr<IKWAction> parentRef_;
  TKWAction* parent_ = nullptr;
  int32_t at_ = -1;
};

bool IsOfType(const std::shared_ptr<IKWAction>& action, TKWActionType type) {
  return action && action->GetActionType() == type;
}

}  // namespace

TKWExceptionFrame::TKWExceptionFrame(const std::shared_ptr<IKWAction>& tryAction) { SetTryAction(tryAction); }

void TKWExceptionFrame::SetTryAction(const std::shared_ptr<IKWAction>& tryAction) {
  tryAction_ = tryAction;
  catchAction_.reset();
  finallyAction_.reset();
  endAction_.reset();
  exceptionOccurred_ = false;
  stopOccurred_ = false;
  currentBlock_ = ebNone;

  TBlockWalk walk(tryAction);
  std::shared_ptr<IKWAction> next = walk.Next();
  if (IsOfType(next, atCatchAction)) {
    catchAction_ = std::move(next);
  } else if (IsOfType(next, atFinallyAction)) {
    finallyAction_ = std::move(next);
  } else {
    return;  // a malformed block: neither Catch, Finally nor End
  }
  if (catchAction_) {
    // The actions outlive the frame's pass through the block, so a flag left by an earlier pass is
    // cleared before this one.
    if (auto* handler = ClassCast<IKWCatchAction>(catchAction_.get())) handler->SetException(false);
    next = walk.Next();
    if (IsOfType(next, atFinallyAction)) {
      finallyAction_ = std::move(next);
    } else if (IsOfType(next, atEndAction)) {
      endAction_ = std::move(next);
    }
  }
  if (finallyAction_) {
    // The walk stands at the Finally, whether it followed the Try or the Catch.
    next = walk.Next();
    if (IsOfType(next, atEndAction)) endAction_ = std::move(next);
  }
  if (auto* end = ClassCast<IKWEndAction>(endAction_.get())) end->SetException(false);
}

void TKWExceptionFrame::StartBlock(const std::shared_ptr<IKWAction>& action) {
  // A null action counts as a standard one and so reaches the throw.
  const TKWActionType type = action ? action->GetActionType() : atStandardAction;
  switch (type) {
    case atTryAction:
    case atCatchAction:
      currentBlock_ = type == atTryAction ? ebTry : ebCatch;
      // Entering a Try or Catch starts clean. A Finally leaves both flags alone, so a failure or
      // stop that led to it is still known while it runs.
      exceptionOccurred_ = false;
      stopOccurred_ = false;
      break;
    case atFinallyAction:
      currentBlock_ = ebFinally;
      break;
    default:
      throw Exception("Invalid action passed to TKWExceptionFrame.StartBlock");
  }
}

void TKWExceptionFrame::FailureToEnd(const std::string& errorActionDescription, const std::string& errorText) {
  auto* end = ClassCast<IKWEndAction>(endAction_.get());
  if (!end) return;
  end->StoreErrors(errorActionDescription, errorText);
  end->SetException(true);
  end->SetRunResult(false);
}

std::shared_ptr<IKWAction> TKWExceptionFrame::HandleException(const std::string& errorActionDescription,
                                                              const std::string& errorText) {
  exceptionOccurred_ = true;
  switch (currentBlock_) {
    case ebTry:
      if (auto* handler = ClassCast<IKWCatchAction>(catchAction_.get())) {
        handler->SetErrors(errorActionDescription, errorText);
        handler->SetException(true);
        // The Catch has taken the failure, so the frame no longer counts it as open. Without a
        // Catch the failure is stored in the End, though a Finally still runs first.
        exceptionOccurred_ = false;
        return catchAction_;
      }
      FailureToEnd(errorActionDescription, errorText);
      return FinallyOrEnd();
    case ebCatch:
      FailureToEnd(errorActionDescription, errorText);
      return FinallyOrEnd();
    case ebFinally:
      FailureToEnd(errorActionDescription, errorText);
      return endAction_;
    case ebNone:
      break;
  }
  return nullptr;
}

std::shared_ptr<IKWAction> TKWExceptionFrame::HandleStopBuild(bool runResult) {
  stopOccurred_ = true;
  if (currentBlock_ == ebNone) return nullptr;
  // A stop passes the Catch by: from the Try or the Catch the flow goes to the Finally if there is
  // one, and the End already holds the stop and its result for when the flow arrives.
  if (auto* end = ClassCast<IKWEndAction>(endAction_.get())) {
    end->SetStopBuild(true);
    end->SetRunResult(runResult);
  }
  return currentBlock_ == ebFinally ? endAction_ : FinallyOrEnd();
}

// Leaving the list changes neither the flags nor the End; the flow just visits what remains of the
// block, without the Catch.
std::shared_ptr<IKWAction> TKWExceptionFrame::HandleAction_ExitActionList() {
  switch (currentBlock_) {
    case ebTry:
    case ebCatch:
      return FinallyOrEnd();
    case ebFinally:
      return endAction_;
    case ebNone:
      break;
  }
  return nullptr;
}

}  // namespace quillon
