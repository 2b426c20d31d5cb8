#include "core/stepping/exception_frame.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/class_answer.h"
#include "core/base/exception.h"

namespace quillon {

namespace {

// The nearest following sibling that takes part in a block: enabled and not a Comment.
std::shared_ptr<IKWAction> NextBlockSibling(const std::shared_ptr<IKWAction>& action) {
  TKWAction* base = action ? action->BaseAction() : nullptr;
  std::shared_ptr<IKWAction> sibling = base ? base->GetNextSibling() : nullptr;
  while (sibling && (!sibling->GetEnabled() || sibling->GetActionType() == atCommentAction)) {
    TKWAction* next = sibling->BaseAction();
    sibling = next ? next->GetNextSibling() : nullptr;
  }
  return sibling;
}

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

  std::shared_ptr<IKWAction> next = NextBlockSibling(tryAction);
  if (IsOfType(next, atCatchAction)) {
    catchAction_ = next;
  } else if (IsOfType(next, atFinallyAction)) {
    finallyAction_ = next;
  } else {
    return;  // a malformed block: neither Catch, Finally nor End
  }
  if (catchAction_) {
    if (auto* handler = ClassCast<IKWCatchAction>(catchAction_.get())) handler->SetException(false);
    next = NextBlockSibling(catchAction_);
    if (IsOfType(next, atFinallyAction)) {
      finallyAction_ = next;
    } else if (IsOfType(next, atEndAction)) {
      endAction_ = next;
    }
  }
  if (finallyAction_) {
    next = NextBlockSibling(finallyAction_);
    if (IsOfType(next, atEndAction)) endAction_ = next;
  }
  if (auto* end = ClassCast<IKWEndAction>(endAction_.get())) end->SetException(false);
}

void TKWExceptionFrame::StartBlock(const std::shared_ptr<IKWAction>& action) {
  const TKWActionType type = action ? action->GetActionType() : atStandardAction;
  switch (type) {
    case atTryAction:
    case atCatchAction:
      currentBlock_ = type == atTryAction ? ebTry : ebCatch;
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
  if (auto* end = ClassCast<IKWEndAction>(endAction_.get())) {
    end->SetStopBuild(true);
    end->SetRunResult(runResult);
  }
  return currentBlock_ == ebFinally ? endAction_ : FinallyOrEnd();
}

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
