// The run of one action: StartAction, DoExecute with its attempts, retries and the pause
// after the run, EndAction, requests from the command thread, and where the run goes next.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/event_script_call.h"
#include "core/actions/output_monitor_interfaces.h"
#include "core/base/names.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/base/unicode.h"
#include "core/base/variant.h"
#include "core/contracts/action_context_interface.h"
#include "core/expr/plain_text_expansion.h"
#include "core/serialization/rtti.h"
#include "core/utils/global_error.h"
#include "core/utils/kw_string_builder.h"
#include "core/variables/step_secret_scope.h"
#include "platform/atomic_file.h"

namespace quillon {

namespace {

[[noreturn]] void InternalError(const std::string& what) {
  throw EAssertionFailed("Assertion failure: " + what + " (core/actions/base_action_run.cpp)");
}

// The request takes effect first, so a message path held up (a slow OnStatusMessage script,
// an output reader at the messaging gate) never delays it; its message follows, and the run
// waits for that message before it logs the request's outcome or lets its context go.
template <class Stop>
void StopThenLog(TKWAction& action, std::mutex& lock, std::condition_variable& logged, int32_t& pending,
                 const std::string& reason, Stop stop) {
  {
    std::lock_guard guard(lock);
    ++pending;
  }
  struct Logged {
    std::mutex& lock;
    std::condition_variable& logged;
    int32_t& pending;
    ~Logged() {
      {
        std::lock_guard guard(lock);
        --pending;
      }
      logged.notify_all();
    }
  } done{lock, logged, pending};
  stop();
  action.SendMessage(reason, TStatusTag::Error);
}

// A property's text as the properties log shows it: one line of at most 50 characters.
std::string LoggedPropertyText(const std::string& value) {
  std::string text = value;
  // The cut never splits a character, a surrogate pair included.
  if (Utf16Length(value) > 50) text = value.substr(0, Utf16IndexToByteOffset(value, 50)) + "...";
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Secrets never reach the log, whichever action type publishes them.
bool IsSecretProperty(const TPropertyInfo& property) {
  if (property.SerializeEncrypted()) return true;
  std::string name = LowerAscii(property.Name());
  return name.find("password") != std::string::npos;
}

std::shared_ptr<IKWAction> ParentNextAction(TKWAction& action) {
  std::shared_ptr<IKWAction> parentRef = action.GetParent();
  TKWAction* parent = parentRef ? parentRef->BaseAction() : nullptr;
  return parent ? parent->GetNextAction(action.Self()) : nullptr;
}

void LogUnhandledException(TKWAction& action, const std::string& message) {
  // The handler must not fail itself: an OnStatusMessage script that raises on every message
  // would otherwise carry the exception past DoExecute.
  try {
    action.SendMessage("An Unhandled Exception occured in Action : " + action.GetDescription(), TStatusTag::Error);
    action.SendMessage(message, TStatusTag::Error);
    std::string trace = GetStackTrace(false, false, false);
    if (!trace.empty()) action.SendMessage(trace, TStatusTag::Error);
  } catch (...) {
  }
  action.SetActionStatus(bsError);
}

}  // namespace

// ---- Event scripts of the run.

bool TKWAction::ExecuteScript(const std::string& name, TVariant& result) {
  std::shared_ptr<IKWActionContext> context;
  {
    std::lock_guard lock(messageLock_);
    context = context_;
  }
  return context ? context->ExecuteScript(Self(), name, result) : false;
}

// ---- Start and end.

void TKWAction::StartAction(const std::shared_ptr<IKWActionContext>& context) {
  if (!context) InternalError("StartAction without a run context");
  {
    // The monitors start over with the context, under the one lock.
    std::lock_guard lock(messageLock_);
    context_ = context;
    for (const auto& monitor : monitors_) monitor->Reset();
  }
  stopSignalled_ = false;
  SetActionStatus(bsReady);
  SetRunCount(GetRunCount() + 1);
}

void TKWAction::EndAction(bool /*result*/) {
  WaitForRequestMessages();
  std::lock_guard lock(messageLock_);
  logBuffer_.reset();
  context_.reset();
}

// ---- DoExecute.

std::string TKWAction::ExpandStartLogTitle(const std::string& title, TPlainTextRecord* record) {
  startTitleSettled_ = false;
  if (record) record->Clear();
  if (!expandActionLogTitle_) return title;
  try {
    bool settled = false;
    std::string expanded = SafeExpandExpression(title, true, &settled, record);
    startTitleSettled_ = settled;
    return expanded;
  } catch (const std::exception&) {
    if (record) record->Clear();
    return title;
  }
}

bool TKWAction::DoExecute() { return RunExecution(nullptr); }

bool TKWAction::DoExecute(const std::string& logTitle) { return RunExecution(&logTitle); }

bool TKWAction::RunExecution(const std::string* logTitle) {
  terminated_ = 0;
  if (stopSignalled_) {
    // Stopped after its step marked it running, before it began: it ends as a stopped run does.
    if (GetActionStatus() == bsRunning) SetActionStatus(ignoreFailure_ ? bsErrorIgnored : bsError);
    return false;
  }
  {
    std::lock_guard lock(terminateLock_);
    // Events not made yet hold no signal to clear.
    if (TActionSignals* signals = signals_.IfMade()) signals->terminate.ResetEvent();
    executing_ = true;
  }
  bool result = false;
  try {
    RunAttempts(result, logTitle);
  } catch (const std::exception& e) {
    LogUnhandledException(*this, ExceptionMessage(e));
  } catch (...) {
    LogUnhandledException(*this, "Unknown exception");
  }
  std::lock_guard lock(terminateLock_);
  executing_ = false;
  return result;
}

void TKWAction::RunAttempts(bool& result, const std::string* logTitle) {
  std::shared_ptr<IKWActionContext> context;
  {
    std::lock_guard lock(messageLock_);
    context = context_;
    tagStack_.clear();
  }
  if (!context) throw Exception("FContext is nil in DoExecute");
  context->CopyCurrentActionListID(currentActionListID_);
  SetActionStatus(bsRunning);
  // Asked outside the message lock: the namespace takes locks of its own.
  if (!LogToVariable().empty() && !suppressStatusMessages_ && IsVariableDefined(LogToVariable())) {
    std::lock_guard lock(messageLock_);
    logBuffer_ = CreateStringBuilder();
  }

  // The start message expanded this very text just before, reading plain variables only and
  // no secret: its expansion without masking reads the same and cannot fail.
  const bool titleSettled = logTitle && std::exchange(startTitleSettled_, false);
  if (expandActionLogTitle_ && !titleSettled) {
    try {
      ExpandExpression(logTitle ? *logTitle : GetActionLogTitle(), true);
    } catch (const EAccessViolation& e) {
      SendMessage("Access violation while expanding log title : " + e.Message(), TStatusTag::Warning);
      std::string trace = GetStackTrace(false, false, false);
      if (!trace.empty()) SendMessage(trace, TStatusTag::Error);
      SetActionStatus(bsError);
      return;
    } catch (const std::exception& e) {
      SendMessage("Expanding log title failed : " + ExceptionMessage(e), TStatusTag::Warning);
    }
  }

  if (logActionProperties_) LogPropertiesOfAction();

  // A Try counts the retries of its whole block, which the run engine makes by running the Try
  // again: clearing the count here would repeat a failing block for ever.
  if (GetActionType() != atTryAction) retryCount_ = 0;
  result = InternalExecute();
  if (!result && GetActionType() != atTryAction && !GetTerminated()) {
    while (!result && !stopSignalled_ && AllowRetry()) {
      ++retryCount_;
      SendMessage("Retrying action (" + std::to_string(retryCount_) + " of " + std::to_string(maxRetryAttempts_) +
                      ")...",
                  TStatusTag::Warning);
      // A termination or stop while waiting ends the wait and the retries with it.
      if (!WaitUnlessEnded(retryPauseInterval_)) break;
      {
        std::lock_guard lock(messageLock_);
        for (const auto& monitor : monitors_) monitor->Reset();
      }
      result = InternalExecute();
    }
  }

  StoreLogToVariable(result);

  if (IsStopSignalled()) result = false;

  const TKWActionStatus status = GetActionStatus();
  if (result) {
    if (status != bsSkipped && status != bsCompletedSkipped) SetActionStatus(bsCompleted);
  } else {
    SetActionStatus(ignoreFailure_ ? bsErrorIgnored : bsError);
  }

  if (GetActionStatus() != bsError && pauseInterval_ > 0) {
    PauseAfterRun(*context);
    if (GetTerminated()) {
      // The outcome first: a message that fails must not leave a true result behind.
      result = false;
      SetActionStatus(bsError);
      WaitForRequestMessages();
      SendMessage("Action Terminated.", TStatusTag::Error);
    }
  }
}

void TKWAction::StoreLogToVariable(bool& result) {
  // Most actions log to no variable: they take no lock here.
  if (LogToVariable().empty()) return;
  std::shared_ptr<IKWStringBuilder> buffer;
  {
    std::lock_guard lock(messageLock_);
    if (LogToVariable().empty() || !logBuffer_ || suppressStatusMessages_) return;
    buffer = std::move(logBuffer_);
  }
  try {
    SetVariable(LogToVariable(), TVariant(buffer->AsString()));
  } catch (const std::exception& e) {
    result = false;
    SendMessage("Log to Variable failed : " + ExceptionMessage(e), TStatusTag::Error);
  }
}

bool TKWAction::WaitUnlessEnded(uint32_t milliseconds) {
  // Clear signals meant for an earlier wait, then look at the flags: a request that came
  // before the reset has set its flag already, one that comes after sets the event.
  TEvent& pause = signals_.Get().pause;
  pause.ResetEvent();
  if (GetTerminated() || stopSignalled_) return false;
  pause.WaitFor(milliseconds);
  return !GetTerminated() && !stopSignalled_;
}

void TKWAction::PauseAfterRun(IKWActionContext& context) {
  TEvent& pause = signals_.Get().pause;
  pause.ResetEvent();
  pauseActive_ = true;
  pausing_ = true;
  try {
    context.SendActionPausingMessage(Self());
    // A request that came before the reset has set its flag already; later ones set the event.
    if (!GetTerminated() && !stopSignalled_) pause.WaitFor(pauseInterval_);
  } catch (...) {
    pauseActive_ = false;
    pausing_ = false;
    context.SendActionContinuingMessage(Self());
    throw;
  }
  pauseActive_ = false;
  pausing_ = false;
  context.SendActionContinuingMessage(Self());
}

// ---- One attempt.

bool TKWAction::InternalExecute() {
  if (TActionSignals* signals = signals_.IfMade()) signals->terminate.ResetEvent();
  {
    std::lock_guard lock(messageLock_);
    errors_.clear();
  }
  bool result = false;
  // Whatever this attempt stores after reading a secret is marked secret (its children, run
  // inside it, answer for their own).
  const TStepSecretScope secrets;
  // A file this attempt rewrites that had to change hands is this action's to tell.
  const TReplacementNotices notices([this](const std::string& text) { SendMessage(text, TStatusTag::Warning); });
  try {
    try {
      BeforeActionExecute();
      result = Execute();
    } catch (...) {
      AfterExecute(result);
      throw;
    }
    AfterExecute(result);
  } catch (const EFailAction& e) {
    SendMessage(e.Message(), TStatusTag::Error);
    result = false;
  }
  std::lock_guard lock(messageLock_);
  // Most actions have no monitor: they take no reference to themselves here.
  if (monitors_.empty()) return result;
  auto self = Self();
  for (const auto& monitor : monitors_) result = monitor->GetResult(result, self);
  return result;
}

bool TKWAction::AllowRetry() {
  if (retryCount_ >= maxRetryAttempts_) return false;
  auto script = GetScriptToRun("OnRetry");
  if (!script) return true;
  SetScriptParam(*script, "Action", ScriptObjectOf(Self()));
  SetScriptParam(*script, "CurrentRetry", TVariant(int32_t(retryCount_ + 1)));
  SetScriptParam(*script, "AllowRetry", TVariant(true));
  RunEventScript(*this, "OnRetry");
  auto params = script->GetParams();
  auto allow = params ? params->GetParamByName("AllowRetry") : nullptr;
  return allow && allow->GetValue().ToBoolean();
}

// ---- Requests from the command thread.

// A message that fails (an OnStatusMessage script that raises) still reaches the caller, after
// the request took effect.
void TKWAction::TerminateAction() {
  TActionSignals& signals = signals_.Get();
  StopThenLog(*this, signals.requestsLock, signals.requestsLogged, signals.requestsPending, "Terminating...", [&] {
    terminated_ = -1;
    signals.pause.SetEvent();
    {
      std::lock_guard lock(terminateLock_);
      if (executing_) signals.terminate.SetEvent();
    }
    WakeForRequest();
  });
}

void TKWAction::StopSignalled() {
  TActionSignals& signals = signals_.Get();
  StopThenLog(*this, signals.requestsLock, signals.requestsLogged, signals.requestsPending, "Stop signalled.", [&] {
    stopSignalled_ = true;
    signals.pause.SetEvent();
    WakeForRequest();
  });
}

void TKWAction::WaitForRequestMessages() {
  // A request makes the signals before it counts itself: none made, none pending.
  TActionSignals* signals = signals_.IfMade();
  if (signals == nullptr) return;
  std::unique_lock lock(signals->requestsLock);
  signals->requestsLogged.wait(lock, [signals] { return signals->requestsPending == 0; });
}

void TKWAction::SkipPause() {
  if (pauseActive_) signals_.Get().pause.SetEvent();
}

bool TKWAction::CanSkipPause() const { return pauseActive_.load(); }

bool TKWAction::GetIsPausingAfterRun() const { return pausing_.load(); }

// ---- The properties log.

void TKWAction::LogPropertiesOfAction() {
  StartMessageGroup("Action Properties", gtActionProperties, TStatusTag::Information);
  try {
    TStringList hidden;
    GetHiddenProperties(hidden);
    for (const TPropertyInfo* property : GetPropertyList(*this, true)) {
      if (!property->IsWritable() || !property->IsStored(*this) || hidden.IndexOf(property->Name()) >= 0) continue;
      const std::string value =
          IsSecretProperty(*property) ? std::string("*****") : TValueUtils::ValueToString(*this, *property);
      SendMessage(property->Name() + " = " + LoggedPropertyText(value), TStatusTag::Information);
    }
  } catch (const std::exception& e) {
    SendMessage("Error logging action properties: " + ExceptionMessage(e), TStatusTag::Error);
  }
  EndMessageGroup(TStatusTag::Information);
}

// ---- Where the run goes next.

std::shared_ptr<IKWAction> TKWAction::GetNextAction(const std::shared_ptr<IKWActionContext>& context,
                                                    const std::shared_ptr<IKWAction>& action) {
  if (!action) InternalError("GetNextAction without an action");
  std::shared_ptr<IKWActionContext> previous;
  bool lent = false;
  {
    std::lock_guard lock(messageLock_);
    // The runner asks a step's action with the context the step gave it: nothing to lend.
    lent = context_ != context;
    if (lent) previous = std::exchange(context_, context);
  }
  if (!lent) return GetNextAction(action);
  struct Restore {
    TKWAction& self;
    std::shared_ptr<IKWActionContext>& previous;
    ~Restore() {
      std::lock_guard lock(self.messageLock_);
      self.context_ = std::move(previous);
    }
  } restore{*this, previous};
  return GetNextAction(action);
}

std::shared_ptr<IKWAction> TKWAction::GetNextAction(const std::shared_ptr<IKWAction>& action) {
  if (!action) InternalError("GetNextAction without an action");
  const TKWActionStatus status = GetActionStatus();
  if (!GetEnabled() || (status != bsReady && status != bsRunning && status != bsCompleted)) {
    return ParentNextAction(*this);
  }
  TKWNextAction answer;
  if (action.get() == static_cast<IKWAction*>(this)) {
    answer = naFirstChild;
    GetNextActionSource(nsBeforeChildren, answer);
  } else if (IsChildAction(action)) {
    if (auto next = GetNextExcutableChildAction(action)) return next;
    answer = naDelegateToParent;
    GetNextActionSource(nsAfterChildren, answer);
  } else {
    return nullptr;
  }
  return CarryOutNextAction(answer);
}

std::shared_ptr<IKWAction> TKWAction::CarryOutNextAction(TKWNextAction answer) {
  switch (answer) {
    case naNone:
      return nullptr;
    case naFirstChild:
      if (auto child = GetFirstExcutableChildAction()) return child;
      return ParentNextAction(*this);
    case naSelf:
      return Self();
    case naDelegateToParent:
      return ParentNextAction(*this);
    case naParentNextSibling: {
      auto parentRef = GetParent();
      auto* parent = AsAction(parentRef);
      if (!parent || parent->GetIsRootAction()) return nullptr;
      for (auto sibling = parent->GetNextSibling(); sibling;) {
        if (sibling->GetEnabled() && sibling->GetActionType() != atCommentAction) return sibling;
        auto* next = AsAction(sibling);
        sibling = next ? next->GetNextSibling() : nullptr;
      }
      auto* grandParent = AsAction(parent->GetParent());
      if (!grandParent) return nullptr;
      return grandParent->GetNextAction(GetActionContext(), parentRef);
    }
  }
  return nullptr;
}

}  // namespace quillon
