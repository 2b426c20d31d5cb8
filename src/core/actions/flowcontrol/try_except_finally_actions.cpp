/*
 * Implements the steps of a protected block and the action that fails on purpose. Each block
 * action checks its neighbours among its siblings before it does its work, and a wrong shape is
 * raised as EProjectStructure. The failure itself arrives from outside through setters: Catch
 * receives a flag and the error texts, while End receives a stored failure, a result and a stop
 * request. Catch then turns its flag into the decision to enter or pass over its children. The
 * flags live in the action objects, so ResetBuildStatus has to clear them between runs.
 */
#include "core/actions/flowcontrol/try_except_finally_actions.h"

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWTryAction) {
  ActionSummary(c, "Opens a Try block: the actions it holds run, and a failure among them runs the Catch that follows "
                   "instead of failing the run.");
  c.SerializeAs("action.try");
}
QUILLON_IMPLEMENT_CLASS(TKWExceptAction) {
  ActionSummary(c, "The Catch part of a Try block: its children run only when an action in the Try part failed. The "
                   "errors and the failed action's name can be kept in variables.");
  c.SerializeAs("action.catch");
  // Both members are plain strings in C++, but they are published under the type name
  // TVariableName.
  c.Property("ErrorsVariableName", &TKWExceptAction::ErrorsVariableName).TypeName("TVariableName");
  c.Property("ErrorActionVariableName", &TKWExceptAction::ErrorActionVariableName).TypeName("TVariableName");
  c.Property("AppendErrors", &TKWExceptAction::AppendErrors);
}
QUILLON_IMPLEMENT_CLASS(TKWFinallyAction) {
  ActionSummary(c, "The Finally part of a Try block: its children always run, whether or not the Try part failed.");
  c.SerializeAs("action.finally");
}
QUILLON_IMPLEMENT_CLASS(TKWEndBlockAction) {
  ActionSummary(c, "Closes a Try, Catch or Finally block.");
  c.SerializeAs("action.end");
}
QUILLON_IMPLEMENT_CLASS(TKWRaiseExceptionAction) {
  ActionSummary(c, "Logs its message as an error and fails, so that an enclosing Try block's Catch runs.");
  c.SerializeAs("action.raise");
  c.Property("ExceptionMessage", &TKWRaiseExceptionAction::ExceptionMessage);
}

// ---- Try.

void TKWTryAction::CheckProjectStructure() {
  // Three shapes pass: Try Catch End, Try Finally End and Try Catch Finally End. Try followed
  // directly by End fails at the second test, and Try Catch Catch ends in "No Matching End Action
  // Found".
  auto next = NextBlockSibling(Self());
  if (IsActionOfType(next, atFinallyAction)) return CheckAfterFinally(next);
  if (!IsActionOfType(next, atCatchAction)) throw EProjectStructure("Next Sibling Action not Catch or Finally");
  auto afterCatch = NextBlockSibling(next);
  if (IsActionOfType(afterCatch, atEndAction)) return;
  if (!IsActionOfType(afterCatch, atFinallyAction)) throw EProjectStructure("No Matching End Action Found");
  CheckAfterFinally(afterCatch);
}

void TKWTryAction::CheckAfterFinally(const std::shared_ptr<IKWAction>& finally) {
  auto next = NextBlockSibling(finally);
  if (IsActionOfType(next, atEndAction)) return;
  // A Catch here gets its own message, because the parts are present but in the wrong order.
  // Anything else after Finally, including nothing, counts as a missing End.
  if (IsActionOfType(next, atCatchAction)) throw EProjectStructure("Catch Action must be before Finally Action");
  throw EProjectStructure("No Matching End Action Found");
}

bool TKWTryAction::Execute() {
  exception_ = false;
  if (!StructureIsSound()) return false;
  // The count is zero on the first pass, so only repeats are announced. With a retry count of 1
  // and a maximum of 3 the text reads "try 2 of 4", since the first pass counts as a try. The
  // maximum is widened before one is added so that a 32-bit value cannot wrap.
  if (GetRetryCount() > 0) {
    SendMessage("Retrying Try block (try " + std::to_string(GetRetryCount() + 1) + " of " +
                    std::to_string(uint64_t(GetMaxRetryAttempts()) + 1) + ")...",
                TStatusTag::Information);
  }
  return true;
}

void TKWTryAction::ResetBuildStatus() {
  TKWExceptionBlockAction::ResetBuildStatus();
  exception_ = false;
}

// ---- Catch.

void TKWExceptAction::CheckProjectStructure() {
  if (!IsActionOfType(PrevBlockSibling(Self()), atTryAction)) throw EProjectStructure("Previous Sibling not Try Action");
}

void TKWExceptAction::SetErrors(const std::string& errorActionDescription, const std::string& errorText) {
  errorActionDescription_ = errorActionDescription;
  errorText_ = errorText;
}

bool TKWExceptAction::Execute() {
  if (!StructureIsSound()) return false;
  // The flag is only read here, not cleared, because GetNextActionSource still needs it to decide
  // whether the children run. SetException and SetErrors must therefore both have been called
  // before this step.
  if (exception_) {
    if (!ErrorsVariableName.empty()) {
      std::string value = errorText_;
      if (AppendErrors) {
        const std::string current = GetVariableAsString(ErrorsVariableName);
        // An empty variable is simply replaced, which avoids a leading line break. If it holds "A"
        // and the new error is "B", the result is "A", a CR LF pair, then "B".
        if (!current.empty()) value = current + "\r\n" + errorText_;
      }
      SetVariable(ErrorsVariableName, TVariant(value));
    }
    if (!ErrorActionVariableName.empty()) SetVariable(ErrorActionVariableName, TVariant(errorActionDescription_));
  } else {
    // Without a failure the step still returns true, and this status tells a passed-over Catch
    // from one that ran.
    SetActionStatus(bsCompletedSkipped);
  }
  errorText_.clear();
  return true;
}

void TKWExceptAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) {
  if (state != nsBeforeChildren) return;
  // With a failure recorded, the answer is left as the caller set it. Clearing the flag afterwards
  // makes each recorded failure open the Catch once, which matters when the block is run again.
  if (!exception_) answer = naDelegateToParent;
  exception_ = false;
}

void TKWExceptAction::ResetBuildStatus() {
  TKWExceptionBlockAction::ResetBuildStatus();
  // A flag set but not yet consumed by GetNextActionSource would otherwise open the Catch in the
  // next run.
  exception_ = false;
}

// ---- Finally.

void TKWFinallyAction::CheckProjectStructure() {
  auto previous = PrevBlockSibling(Self());
  if (!IsActionOfType(previous, atTryAction) && !IsActionOfType(previous, atCatchAction)) {
    throw EProjectStructure("Previous Sibling not Try or Except Action");
  }
}

bool TKWFinallyAction::Execute() { return StructureIsSound(); }

// ---- End.

void TKWEndBlockAction::CheckProjectStructure() {
  auto previous = PrevBlockSibling(Self());
  // An End directly after a Try is refused here as well as by the Try's own check.
  if (!IsActionOfType(previous, atCatchAction) && !IsActionOfType(previous, atFinallyAction)) {
    throw EProjectStructure("Previous Sibling not Catch or Finally Action");
  }
}

void TKWEndBlockAction::StoreErrors(const std::string& errorActionDescription, const std::string& errorText) {
  // Kept apart from the action's own errors until Execute copies the text over, so storing a
  // failure does not yet mark the End with it.
  storedDescription_ = errorActionDescription;
  storedErrors_ = errorText;
}

std::string TKWEndBlockAction::GetErrorActionDescription() {
  if (!storedDescription_.empty()) return storedDescription_;
  return TKWExceptionBlockAction::GetErrorActionDescription();
}

bool TKWEndBlockAction::Execute() {
  if (!StructureIsSound()) return false;
  // The failure carried here is raised again from the End: its text becomes the End's own.
  if (!storedErrors_.empty()) SetErrors(storedErrors_);
  return true;
}

void TKWEndBlockAction::ResetBuildStatus() {
  TKWExceptionBlockAction::ResetBuildStatus();
  // The neutral state is a successful result with nothing carried. The stored text must go too, or
  // Execute would raise an earlier run's failure again.
  runResult_ = true;
  exception_ = false;
  stopBuild_ = false;
  storedDescription_.clear();
  storedErrors_.clear();
}

// ---- Raise Exception.

std::string TKWRaiseExceptionAction::GetFormattedDescription() {
  return GetActionName() + " [" + ExceptionMessage + "]";
}

void TKWRaiseExceptionAction::GetPropertyAlias(TStringList& list) {
  TKWFlowControlAction::GetPropertyAlias(list);
  list.Add("ExceptionMessage=Exception Message");
}

void TKWRaiseExceptionAction::GetPropertyHelp(TStringList& list) {
  TKWFlowControlAction::GetPropertyHelp(list);
  list.Add("ExceptionMessage=A message to store in the log when the action runs");
}

bool TKWRaiseExceptionAction::Execute() {
  std::string message;
  bool secret = false;
  // If the expansion fails or gives an empty text, this action logs no message of its own, yet it
  // still fails below.
  if (TryExpandExpression("ExceptionMessage", ExceptionMessage, message, false, secret) && !message.empty()) {
    // The text is logged, kept as the run's error and handed to a Catch: it reads as displayed.
    SendMessage(secret ? SafeExpandExpression(ExceptionMessage, false) : message, TStatusTag::Error);
  }
  return false;
}

// ---- Registration.

void RegisterTryExceptFinallyActions() {
  RegisterEngineActionType<TKWTryAction>("Flow Control", "TRYACTION");
  RegisterEngineActionType<TKWExceptAction>("Flow Control", "CATCHACTION");
  RegisterEngineActionType<TKWFinallyAction>("Flow Control", "FINALLYACTION");
  RegisterEngineActionType<TKWEndBlockAction>("Flow Control", "ENDACTION");
  RegisterEngineActionType<TKWRaiseExceptionAction>("Flow Control", "STOPBUILDACTION");
}

}  // namespace quillon
