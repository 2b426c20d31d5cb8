// The scripts around one step of an action-list run: the Condition before the action, the
// BeforeAction and AfterAction scripts, and any named event script an action runs. Engines
// are borrowed per call from the provider and given back; failures are logged, never raised.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quillon {

class IKWAction;
class IKWActionScriptEngine;
class IKWScriptEngineProvider;
class ITargetRunnerStateSetter;
class TKWAction;
class TRunStepOwner;
class TVariant;

class TStepScripts {
 public:
  // state takes the scripts' error texts; owner's run ends when a condition fails to run.
  TStepScripts(std::shared_ptr<IKWScriptEngineProvider> provider, std::shared_ptr<ITargetRunnerStateSetter> state,
               TRunStepOwner& owner);

  void SetScriptDebuggerEnable(bool value) { scriptDebuggerEnable_ = value; }

  // An engine for the language, bound to the action; none when the provider lends none.
  std::shared_ptr<IKWActionScriptEngine> GetScriptEngine(const std::shared_ptr<IKWAction>& action,
                                                         const std::string& language);
  void ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine);
  // How many engines were lent so far: every script the runner runs for an action (event
  // scripts, the condition) takes one, so an unchanged count means no script ran between.
  uint64_t LoansMade() const { return loansMade_.load(std::memory_order_relaxed); }
  // From another thread: interrupts the script running in an engine lent here, if any. An
  // engine is never given back while this runs, so no later loan is interrupted.
  void InterruptLentEngine();
  // Runs the action's named script with the parameter values set on it; false when it could
  // not be run or failed. Raises EAssertionFailed for a name the action lacks.
  bool ExecuteScript(const std::shared_ptr<IKWAction>& action, const std::string& scriptName, std::string& errorText,
                     TVariant& params);
  // False only when evaluating the condition raised; skip is set when the action is skipped.
  bool CheckCondition(const std::shared_ptr<IKWAction>& action, bool& skip);
  bool DoBeforeScript(const std::shared_ptr<IKWAction>& action, bool& skip);
  bool DoAfterScript(const std::shared_ptr<IKWAction>& action, bool& executed, bool& continueRun);
  // The same for a caller that knows the action as a base action already.
  bool CheckCondition(TKWAction& base, const std::shared_ptr<IKWAction>& action, bool& skip);
  bool DoBeforeScript(TKWAction& base, const std::shared_ptr<IKWAction>& action, bool& skip);
  bool DoAfterScript(TKWAction& base, const std::shared_ptr<IKWAction>& action, bool& executed, bool& continueRun);

 private:
  std::shared_ptr<IKWScriptEngineProvider> provider_;
  std::shared_ptr<ITargetRunnerStateSetter> state_;
  TRunStepOwner& owner_;
  bool scriptDebuggerEnable_ = false;
  std::mutex loansLock_;
  std::vector<std::shared_ptr<IKWActionScriptEngine>> loans_;  // guarded by loansLock_
  std::atomic<uint64_t> loansMade_{0};
};

}  // namespace quillon
