/*
 * Runs the scripts around an action's step, each on an engine borrowed for that one call. A script
 * is looked up on the action, an engine is obtained and entered in a locked loan list, the script
 * runs, and the engine goes back to its provider. The loan list drives the "engine is running"
 * state and lets another thread interrupt a running script. The condition evaluates directly on
 * its engine, while the before and after scripts go through ExecuteScript and exchange values with
 * the step through script parameters. Failures of a running script become messages on the action
 * and a false result.
 */
#include "core/stepping/step_scripts.h"

#include <chrono>
#include <thread>
#include <utility>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/base_action.h"
#include "core/actions/event_script_call.h"
#include "core/base/exception.h"
#include "core/base/trim.h"
#include "core/base/variant.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/stepping_state_interfaces.h"
#include "core/project/project_global_script.h"
#include "core/scripting/script_engine.h"
#include "core/stepping/run_step_owner.h"
#include "core/utils/global_error.h"
#include "platform/clr/clr_exception.h"

namespace quillon {

namespace {

// Asked of every action at every step; made once.
const std::string kConditionScriptName = "Condition";
const std::string kBeforeActionScriptName = "BeforeAction";
const std::string kAfterActionScriptName = "AfterAction";

// Throws for a null action as well as for one without a base. The reference carries no ownership,
// so the caller's pointer has to keep the action alive while it is used.
TKWAction& BaseActionOf(const std::shared_ptr<IKWAction>& action) {
  TKWAction* base = action ? action->BaseAction() : nullptr;
  if (!base) throw EAssertionFailed("The action of a step is not a TKWAction");
  return *base;
}

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Gives an empty variant when the script has no parameters or none of that name, so callers need
// no null checks.
TVariant ParamValue(IKWActionScript& script, const std::string& name) {
  std::shared_ptr<IKWActionScriptParams> params = script.GetParams();
  std::shared_ptr<IKWActionScriptParameter> param = params ? params->GetParamByName(name) : nullptr;
  return param ? param->GetValue() : TVariant();
}

// Releases a lent engine however the caller's block ends.
class TEngineLoan {
 public:
  // Takes over an engine that GetScriptEngine has already lent; it borrows nothing itself. The
  // TStepScripts object has to outlive it.
  TEngineLoan(TStepScripts& scripts, std::shared_ptr<IKWActionScriptEngine> engine)
      : scripts_(scripts), engine_(std::move(engine)) {}
  // The catch is needed because an exception leaving a destructor would terminate the process.
  ~TEngineLoan() {
    if (!engine_) return;
    try {
      scripts_.ReleaseScriptEngine(engine_);
    } catch (...) {
      // Giving an engine back never ends a step.
    }
  }
  // A copy would release the same engine a second time.
  TEngineLoan(const TEngineLoan&) = delete;
  TEngineLoan& operator=(const TEngineLoan&) = delete;

 private:
  TStepScripts& scripts_;
  std::shared_ptr<IKWActionScriptEngine> engine_;
};

const std::string kHyphenLine(54, '-');

// The project's global script of the language, which every event script of the project sees.
std::string GlobalScriptOf(TKWAction& action, const std::string& language) {
  // An action outside a project, or a language without a global script, yields an empty string,
  // and the event script then runs without shared code.
  std::shared_ptr<IKWProject> project = action.GetProject();
  if (!project) return {};
  std::shared_ptr<IKWProjectGlobalScript> script = project->GetProjectGlobalScript(language);
  return script ? script->GetScript() : std::string();
}

}  // namespace

// The owner is held by reference and must outlive this object.
TStepScripts::TStepScripts(std::shared_ptr<IKWScriptEngineProvider> provider,
                           std::shared_ptr<ITargetRunnerStateSetter> state, TRunStepOwner& owner)
    : provider_(std::move(provider)), state_(std::move(state)), owner_(owner) {}

std::shared_ptr<IKWActionScriptEngine> TStepScripts::GetScriptEngine(const std::shared_ptr<IKWAction>& action,
                                                                     const std::string& language) {
  std::shared_ptr<IKWScriptEngineProvider> provider = provider_ ? provider_ : TCoreScripting::Provider();
  std::shared_ptr<IKWActionScriptEngine> engine = provider->GetEngine(language, false);
  if (!engine) return engine;
  // Counted only after the null check, so a refused request does not change the count. Relaxed
  // order is enough because no other data is published through the counter.
  loansMade_.fetch_add(1, std::memory_order_relaxed);
  engine->SetAction(action);
  engine->SetDisableDebugger(!scriptDebuggerEnable_);
  {
    std::lock_guard lock(loansLock_);
    // The loan is listed before the state reports a running engine, so a thread that reacts to
    // that state can already find the engine to interrupt.
    loans_.push_back(engine);
  }
  if (state_) {
    state_->SetCurrentActionEngineIsRunning(true);
    state_->SendStateUpdate();
  }
  return engine;
}

void TStepScripts::ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine) {
  if (!engine) return;
  bool lastLoan = false;
  {
    std::lock_guard lock(loansLock_);
    std::erase(loans_, engine);
    // Decided under the lock but used after it. With two engines lent, the first release leaves
    // one entry and the state stays "running"; the second empties the list and clears it.
    lastLoan = loans_.empty();
  }
  if (state_ && lastLoan) {
    state_->SetCurrentActionEngineIsRunning(false);
    state_->SendStateUpdate();
  }
  engine->SetAction(nullptr);
  // The same choice of provider as when lending, since the engine has to return to where it came
  // from.
  std::shared_ptr<IKWScriptEngineProvider> provider = provider_ ? provider_ : TCoreScripting::Provider();
  provider->ReleaseEngine(engine, true);
}

// Holds the lock through all interrupts. A release must take the same lock to strike its loan
// before it hands the engine back, so it waits here. InterruptScript must therefore not wait for
// the loan to end, or both threads would block.
void TStepScripts::InterruptLentEngine() {
  std::lock_guard lock(loansLock_);
  for (const auto& engine : loans_) {
    if (engine->IsRunning()) engine->InterruptScript();
  }
}

bool TStepScripts::ExecuteScript(const std::shared_ptr<IKWAction>& action, const std::string& scriptName,
                                 std::string& errorText, TVariant& params) {
  errorText.clear();
  TKWAction& base = BaseActionOf(action);
  std::shared_ptr<IKWActionScript> script = base.GetScriptByName(scriptName);
  if (!script) throw EAssertionFailed("Invalid ScriptName in TTargetRunner.ExecuteScript");
  // A blank script counts as success without borrowing an engine, so its parameters keep the
  // values the caller set.
  if (IsBlankText(script->GetScript())) return true;

  const std::string language = script->GetScriptLanguage();
  std::shared_ptr<IKWActionScriptEngine> engine;
  try {
    engine = GetScriptEngine(action, language);
  } catch (const std::exception& e) {
    action->SendMessage("Error loading Script Engine : " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  if (!engine) {
    action->SendMessage("No script engine was available for language : " + language, TStatusTag::Error);
    return false;
  }

  // Declared before the try block so that the engine is still lent while the handlers below log,
  // and is released on each way out.
  TEngineLoan loan(*this, engine);
  bool answer = false;
  try {
    engine->SetAction(action);
    const std::string globalScript = GlobalScriptOf(base, language);
    answer = engine->ExecuteScript(scriptName, params, globalScript, errorText);
    if (!answer && !errorText.empty()) state_->SetErrorMsgs(errorText);
    // Reached only when the engine returned without throwing, whether its answer was true or
    // false.
    Pause(1);
  } catch (const ECLRException& e) {
    // Handlers are tried in order, so the narrower types must stand before std::exception; behind
    // it, this stack trace would not be logged.
    action->SendMessage("Error Executing Script : " + e.Message(), TStatusTag::Error);
    action->SendMessage(e.StackTrace(), TStatusTag::Error);
    answer = false;
  } catch (const Exception& e) {
    action->SendMessage("Error Executing Script : " + e.Message(), TStatusTag::Error);
    // The system's own pointer checks carry the place they failed.
    if (dynamic_cast<const EAccessViolation*>(&e) || dynamic_cast<const EInvalidPointer*>(&e)) {
      if (std::string trace = GetStackTrace(false, false, false); !trace.empty()) {
        action->SendMessage(trace, TStatusTag::Error);
      }
    }
    answer = false;
  } catch (const std::exception& e) {
    action->SendMessage("Error Executing Script : " + ExceptionMessage(e), TStatusTag::Error);
    answer = false;
  }
  return answer;
}

// Resolves the base action outside any try block, so an action without one raises here instead of
// counting as a failed condition.
bool TStepScripts::CheckCondition(const std::shared_ptr<IKWAction>& action, bool& skip) {
  return CheckCondition(BaseActionOf(action), action, skip);
}

bool TStepScripts::CheckCondition(TKWAction& base, const std::shared_ptr<IKWAction>& action, bool& skip) {
  std::shared_ptr<IKWActionScript> condition = base.GetScriptToRun(kConditionScriptName);
  // Without a condition to run, skip keeps the value the caller gave it.
  if (!condition) return true;

  bool answer = true;
  const std::string language = condition->GetScriptLanguage();
  std::shared_ptr<IKWActionScriptEngine> engine;
  try {
    const bool quiet = base.GetSuppressStatusMessages();
    if (!quiet) {
      base.StartMessageGroup("Execute Condition (" + language + ")", gtExecuteCondition, TStatusTag::Information);
      action->SendMessage("Condition : " + condition->GetScript(), TStatusTag::Information);
    }
    engine = GetScriptEngine(action, language);
    // Thrown into the handler below, so a missing engine ends the run just as a condition that
    // fails to evaluate does.
    if (!engine) throw Exception("No script engine was available for language : " + language);
    // Overrides the setting made by GetScriptEngine: conditions run without the script debugger
    // even when it is enabled for the other scripts.
    engine->SetDisableDebugger(true);
    // The result is inverted: a condition that evaluates to false sets skip to true.
    skip = !engine->Evaluate(condition->GetName());
    if (!quiet) {
      if (skip) {
        action->SendMessage("Action Skipped because Condition evaluated to False", TStatusTag::Information);
      } else {
        action->SendMessage("Condition evaluated to True", TStatusTag::Success);
      }
    }
    base.EndMessageGroup(TStatusTag::Information);
  } catch (const std::exception& e) {
    answer = false;
    skip = true;
    action->SendMessage("Error In Execute Condition (" + language + ") " + action->GetDescription() + " : " +
                            ExceptionMessage(e),
                        TStatusTag::Error);
    action->SetActionStatus(bsError);
    owner_.SetRunResult(false);
    owner_.ClearNextAction();
  }
  // Runs after success and failure alike; engine is null when the failure came before or during
  // the borrowing.
  if (engine) {
    try {
      ReleaseScriptEngine(engine);
    } catch (...) {
      // Giving an engine back never ends a step.
    }
  }
  if (!answer) {
    owner_.ClearNextAction();
    action->SetActionStatus(bsReady);
  }
  return answer;
}

bool TStepScripts::DoBeforeScript(const std::shared_ptr<IKWAction>& action, bool& skip) {
  return DoBeforeScript(BaseActionOf(action), action, skip);
}

bool TStepScripts::DoBeforeScript(TKWAction& base, const std::shared_ptr<IKWAction>& action, bool& skip) {
  std::shared_ptr<IKWActionScript> script = base.GetScriptToRun(kBeforeActionScriptName);
  if (!script) return true;

  // Seeded with the current value, so a script that leaves SkipAction alone hands the same
  // decision back. Values are set on and read from this script object, while ExecuteScript looks
  // the script up again by name, so both lookups must give the same object.
  SetScriptParam(*script, "SkipAction", TVariant(skip));
  SetScriptParam(*script, "Action", ScriptObjectOf(action));
  std::string errorText;
  TVariant params;
  if (ExecuteScript(action, "BeforeAction", errorText, params)) {
    skip = ParamValue(*script, "SkipAction").ToBoolean();
    Pause(1);
    return true;
  }
  action->SetActionStatus(bsError);
  state_->SetErrorMsgs(errorText);
  action->SendMessage("Error in BeforeScript : " + script->GetScriptLanguage() + ", This Action did not execute.",
                      TStatusTag::Error);
  return false;
}

bool TStepScripts::DoAfterScript(const std::shared_ptr<IKWAction>& action, bool& executed, bool& continueRun) {
  return DoAfterScript(BaseActionOf(action), action, executed, continueRun);
}

bool TStepScripts::DoAfterScript(TKWAction& base, const std::shared_ptr<IKWAction>& action, bool& executed, bool& continueRun) {
  std::shared_ptr<IKWActionScript> script = base.GetScriptToRun(kAfterActionScriptName);
  if (!script) return true;

  SetScriptParam(*script, "Action", ScriptObjectOf(action));
  SetScriptParam(*script, "ActionResult", TVariant(executed));
  SetScriptParam(*script, "Continue", TVariant(continueRun));
  std::string errorText;
  TVariant params;
  if (ExecuteScript(action, "AfterAction", errorText, params)) {
    const bool actionResult = ParamValue(*script, "ActionResult").ToBoolean();
    // The script has the last word on the result. If the action succeeded and the script sets
    // ActionResult to false, the status becomes bsError and executed turns false, yet this method
    // returns true because the script itself ran. A change from false to true leaves the status as
    // it was.
    if (!actionResult) action->SetActionStatus(bsError);
    continueRun = ParamValue(*script, "Continue").ToBoolean();
    executed = actionResult;
    Pause(5);
    return true;
  }
  action->SendMessage(kHyphenLine, TStatusTag::Information);
  action->SendMessage("Error in AfterScript : " + script->GetScriptLanguage(), TStatusTag::Error);
  // A failing script turns a successful action into a failed one; continueRun keeps the caller's
  // value, as the script's parameters are not read on this path.
  if (executed) {
    action->SendMessage("This Action did execute successfully however an error occurred in the AfterAction script.",
                        TStatusTag::Information);
    executed = false;
  } else {
    action->SendMessage("This Action did execute but failed, and an error occurred in the AfterAction Script.",
                        TStatusTag::Information);
  }
  action->SetActionStatus(bsError);
  state_->SetErrorMsgs(errorText);
  action->SendMessage(kHyphenLine, TStatusTag::Information);
  return false;
}

}  // namespace quillon
