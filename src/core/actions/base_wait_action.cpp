/*
 * Runs a wait: prepare, test the condition, sleep a slice, test again, then log the outcome and
 * run the matching event script. Execute brackets RunWait with the prepare and finalise hooks,
 * RunWait turns Poll's answer and the stop and time-out flags into the result, and Poll sleeps
 * through WaitSlice. A stop or terminate request from another thread cuts a slice short by
 * signalling the event that pollLock_ guards. The time-out flag outlives Execute, because
 * GetNextActionSource reads it afterwards to keep the children from running.
 */
#include "core/actions/base_wait_action.h"

#include <algorithm>
#include <exception>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/event_script_call.h"
#include "core/base/event.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/trim.h"
#include "core/base/variant.h"

namespace quillon {

// The defaults here repeat the member initialisers in the class (2, false, 90, true), so change
// both together.
QUILLON_IMPLEMENT_CLASS(TBaseWaitAction) {
  c.Property("PollInterval", &TBaseWaitAction::GetPollInterval, &TBaseWaitAction::SetPollInterval).Default(2);
  c.Property("EnableTimeout", &TBaseWaitAction::GetEnableTimeout,
             [](TBaseWaitAction& a, bool v) { a.SetEnableTimeout(v); })
      .Default(false);
  c.Property("Timeout", &TBaseWaitAction::GetTimeout, [](TBaseWaitAction& a, uint32_t v) { a.SetTimeout(v); })
      .Default(90);
  c.Property("FailIfTimedOut", &TBaseWaitAction::GetFailIfTimedOut, &TBaseWaitAction::SetFailIfTimedOut)
      .Default(true);
}

namespace {

std::string Counted(int64_t number, const char* unit) {
  return std::to_string(number) + " " + unit + (number == 1 ? "" : "s");
}

}  // namespace

// Each unit is kept until two of the next are full, except that days start at 24 hours. Divisions
// drop the rest: 119 gives "119 seconds", 120 gives "2 minutes", 7200 gives "2 hours", 86400 gives
// "1 day" and 172799 is still "1 day".
std::string WaitElapsedText(int64_t seconds) {
  if (seconds < 120) return Counted(seconds, "second");
  const int64_t minutes = seconds / 60;
  if (minutes < 120) return Counted(minutes, "minute");
  const int64_t hours = minutes / 60;
  if (hours <= 23) return Counted(hours, "hour");
  return Counted(hours / 24, "day");
}

TBaseWaitAction::TBaseWaitAction() : clock_(SystemWaitClock()) { SetCanTerminate(true); }

// The script list is made on first use, by the most derived type, so a wait type's own
// AddActionScripts override adds its scripts after these.
void TBaseWaitAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  for (std::string_view name : {kOnSucceededScript, kOnTimedOutScript}) {
    if (auto script = AddScript(std::string(name))) InitialiseScriptParams(script);
  }
}

// Defined here, where TEvent is complete, since the header only declares it and the unique_ptr
// member has to delete one.
TBaseWaitAction::~TBaseWaitAction() = default;

// An empty pointer brings the system clock back, so the polling code can use clock_ without a
// check.
void TBaseWaitAction::SetWaitClock(std::shared_ptr<IWaitClock> clock) {
  clock_ = clock ? std::move(clock) : SystemWaitClock();
}

void TBaseWaitAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script) return;
  const std::string name = script->GetName();
  const bool timedOut = name == kOnTimedOutScript;
  if (!timedOut && name != kOnSucceededScript) return;
  auto params = script->GetParams();
  if (!params) return;
  // Clearing first keeps a second call from declaring the parameters twice.
  params->Clear();
  params->Add("Action", ptConst);
  params->Add("Seconds", ptConst);
  // Fail is a variable rather than a constant because RunWait reads back what the script leaves in
  // it.
  if (timedOut) params->Add("Fail", ptVar);
}

void TBaseWaitAction::StopSignalled() {
  // Raised before the base handles the signal, so a poll that wakes during that call already finds
  // the stop.
  stopped_ = true;
  TKWAction::StopSignalled();
}

void TBaseWaitAction::WakeForRequest() {
  std::lock_guard lock(pollLock_);
  // The event exists only while a slice is being slept; between slices the request is found by the
  // flags instead.
  if (pollEvent_) pollEvent_->SetEvent();
}

int64_t TBaseWaitAction::ElapsedSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_->Now() - started_).count();
}

bool TBaseWaitAction::Execute() {
  // Both flags are left over from the previous run when the action runs again, as in a loop.
  stopped_ = false;
  timedOut_ = false;
  try {
    InitialiseWaitFunction();
  } catch (const EWaitException& e) {
    if (!e.Message().empty()) SendMessage(e.Message(), TStatusTag::Error);
    // A failed preparation returns without FinalizeWaitFunction, so an InitialiseWaitFunction that
    // throws must release what it had already taken.
    return false;
  } catch (const std::exception& e) {
    SendMessage("An error occured while preparing to wait : " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  bool result = false;
  try {
    result = RunWait();
  } catch (...) {
    FinalizeWaitFunction();
    throw;
  }
  FinalizeWaitFunction();
  return result;
}

bool TBaseWaitAction::RunWait() {
  bool conditionMet = false;
  bool result = false;
  int32_t percent = 0;
  try {
    started_ = clock_->Now();
    SendProgress("Waiting...", 0);
    conditionMet = Poll(percent);
    // A condition met on the last test counts, even when that test came at the time-out.
    if (conditionMet) timedOut_ = false;
    result = conditionMet;
    const int64_t elapsed = ElapsedSeconds();

    if (timedOut_) {
      SendMessage("Timed out after " + std::to_string(elapsed) + " seconds.", TStatusTag::Information);
      SendProgress("Timed out", percent);
      // The option decides first; an OnTimedOut script with text then overrules it through Fail,
      // whose starting value is the option itself.
      result = !failIfTimedOut_;
      auto script = GetScriptByName(std::string(kOnTimedOutScript));
      if (script && !IsBlankText(script->GetScript())) {
        TVariant fail;
        if (!RunWaitScript(kOnTimedOutScript, elapsed, &failIfTimedOut_, &fail)) {
          SendMessage("A script error occured executing OnTimedOut", TStatusTag::Error);
          result = false;
        } else {
          // Handled by the catch below, which logs the text and answers conditionMet. That is
          // false after a time-out, so the action fails.
          if (fail.VarType() != varBoolean) throw EWaitException("Fail parameter must be set to a boolean value");
          result = !fail.ToBoolean();
        }
      }
      if (result) {
        SendMessage("(Skipping child actions.)", TStatusTag::Information);
      } else {
        SendMessage("(Failing.)", TStatusTag::Error);
      }
    }

    if (GetTerminated() || StopRequested()) WaitForRequestMessages();
    if (GetTerminated()) {
      SendMessage("Terminated after " + WaitElapsedText(elapsed), TStatusTag::Information);
      SendProgress("Terminated", percent);
    } else if (StopRequested()) {
      SendMessage("Stopped after " + WaitElapsedText(elapsed), TStatusTag::Information);
      SendProgress("Stopped", percent);
    }

    if (result && !timedOut_) {
      SendMessage("Continuing after " + WaitElapsedText(elapsed), TStatusTag::Information);
      auto script = GetScriptByName(std::string(kOnSucceededScript));
      if (script && !IsBlankText(script->GetScript()) && !RunWaitScript(kOnSucceededScript, elapsed, nullptr, nullptr)) {
        SendMessage("A script error occured executing OnSucceeded", TStatusTag::Error);
        result = false;
      }
    }
  } catch (const EWaitException& e) {
    if (!e.Message().empty()) SendMessage(e.Message(), TStatusTag::Error);
    // An error after the condition was met does not undo the success; one raised before that fails
    // the action. A failing OnSucceeded script does not come this way: RunWaitScript answers false
    // and the result is cleared above.
    result = conditionMet;
  } catch (const std::exception& e) {
    SendMessage("An error occured while waiting : " + ExceptionMessage(e), TStatusTag::Error);
    SendProgress("Error", percent);
    result = conditionMet;
  }
  return result;
}

bool TBaseWaitAction::Poll(int32_t& percent) {
  // Tested before any sleep, so a condition that already holds costs no delay, and even a time-out
  // of 0 gets one test.
  bool met = ExecuteWaitFunction();
  // A time-out of 0 leaves no time to wait at all.
  if (!met && enableTimeout_ && timeout_ == 0) {
    timedOut_ = true;
    percent = 100;
    return false;
  }
  int dots = 3;  // the first progress said "Waiting..."
  while (!met && !GetTerminated() && !StopRequested() && !timedOut_) {
    int64_t slice = pollInterval_;
    const int64_t remaining = int64_t(timeout_) - ElapsedSeconds();
    // Shortens the last slice so the wait does not overshoot: with a time-out of 5 and an interval
    // of 2, the slices are 2, 2 and 1 seconds when the tests take no time.
    if (remaining > 0 && remaining < slice) slice = remaining;
    if (!WaitSlice(std::chrono::seconds(slice))) break;

    const int64_t elapsed = ElapsedSeconds();
    if (enableTimeout_) {
      // Set before the test below, which gives the condition one last chance; RunWait clears the
      // flag if it is met.
      timedOut_ = elapsed >= int64_t(timeout_);
      // 45 of 90 seconds gives 50; the cap holds when a slow test carries the elapsed time past
      // the time-out.
      percent = int32_t(std::min<int64_t>(elapsed * 100 / timeout_, 100));
    }
    // Cycles through 0, 1, 2 and 3 dots, so the first text after "Waiting..." is "Waiting".
    dots = (dots + 1) % 4;
    SendProgress("Waiting" + std::string(size_t(dots), '.'), percent);
    met = ExecuteWaitFunction();
  }
  return met;
}

bool TBaseWaitAction::WaitSlice(std::chrono::milliseconds slice) {
  TEvent* event = nullptr;
  {
    std::lock_guard lock(pollLock_);
    // Checked under the lock the requests take, so a request is either seen here or signals
    // the event below.
    if (GetTerminated() || StopRequested()) return false;
    pollEvent_ = std::make_unique<TEvent>(true, false);
    event = pollEvent_.get();
  }
  // Waits with the lock released, or WakeForRequest could not get in to signal. The pointer stays
  // valid because only this thread resets pollEvent_.
  clock_->WaitFor(*event, slice);
  std::lock_guard lock(pollLock_);
  pollEvent_.reset();
  // Also the answer when a request cut the slice short: Poll then tests the condition once more
  // before its loop ends.
  return true;
}

// The caller has checked that the script exists. An exception becomes false here, so the caller
// logs its own message and fails the action.
bool TBaseWaitAction::RunWaitScript(std::string_view name, int64_t seconds, const bool* fail, TVariant* failOut) {
  auto script = GetScriptByName(std::string(name));
  try {
    SetScriptParam(*script, "Action", ScriptObjectOf(Self()));
    SetScriptParam(*script, "Seconds", TVariant(int32_t(seconds)));
    if (fail) SetScriptParam(*script, "Fail", TVariant(*fail));
    TVariant result;
    if (!ExecuteScript(std::string(name), result)) return false;
    auto params = script->GetParams();
    auto param = params ? params->GetParamByName("Fail") : nullptr;
    if (failOut && param) *failOut = param->GetValue();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TBaseWaitAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) {
  TKWAction::GetNextActionSource(state, answer);
  // Applies even when the time-out counted as a success, which is what "(Skipping child actions.)"
  // in the log announces.
  if (enableTimeout_ && timedOut_) answer = naDelegateToParent;
}

}  // namespace quillon
