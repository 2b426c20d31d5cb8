// The script engine of the managed languages: it runs a script in a host engine of a script
// host library, passing the script's parameters by name and logging the host's output lines.
// Engines are never pooled; each loan makes a new one with its own host engine.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "core/scriptengines/engine/script_engine_base.h"
#include "core/scriptengines/managed/host_error_place.h"
#include "core/scriptengines/managed/script_host_contract.h"

namespace quillon {

class IKWActionScript;
class IVariableNameSpace;

class TKWManagedScriptEngine : public TKWScriptEngine {
 public:
  explicit TKWManagedScriptEngine(TKWScriptEngineClassRef engineClass);

  void SetAction(const std::shared_ptr<IKWAction>& action) override;
  bool IsRunning() override { return FIsRunning; }
  bool Evaluate(const std::string& scriptName) override;
  bool EvaluateScript(const std::string& scriptName, const std::string& script, const std::string& language) override;
  bool ExecuteScript(const std::string& scriptName, TVariant& result, const std::string& globalScript,
                     std::string& errorText) override;
  // option: raise a failure instead of answering false.
  bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>& script, TVariant& result, bool option,
                     const std::string& actionCommonScript, const std::string& packageCommonScript) override;
  bool CheckScriptSyntax(const std::string& script, int32_t& errorLine, int32_t& errorColumn,
                         std::string& errorMessage, bool option) override;
  void InterruptScript() override;
  void EngineReleased() override;
  void EngineAllocated() override {}
  void AddItem(const std::string& name, const std::shared_ptr<IDispatch>& item, bool global) override;

  // Runs an event script object with its declared parameters.
  bool ExecuteActionScript(const std::shared_ptr<IKWActionScript>& script, TVariant& result,
                           const std::string& globalScript, std::string& errorText);

  // The host's output, as the callback hands it over.
  void WriteProgress(const std::string& activity, const std::string& statusDescription, int32_t activityId,
                     int32_t percentComplete, int32_t secondsRemaining, const std::string& currentOperation);
  void WriteDebugLine(const std::string& text);
  void WriteErrorLine(const std::string& text);
  void WriteLine(const std::string& text);
  void WriteVerboseLine(const std::string& text);
  void WriteWarningLine(const std::string& text);

 protected:
  // Makes the host engine and gives it the constants; the most derived constructor calls it.
  void Initialize();
  virtual std::shared_ptr<IQLScriptEngine> CreateScriptEngine() = 0;
  // The text that assigns the expression to "Result" in the language.
  virtual std::string ResultAssignment() const = 0;
  // The "Result" value of a successful evaluation as a Boolean.
  virtual bool EvaluationResult(const TVariant& value) const = 0;
  // Evaluates expression as the bound action's script scriptName.
  bool EvaluateText(const std::string& scriptName, const std::string& expression);
  const std::shared_ptr<IQLScriptEngine>& HostEngine() const { return FEngine; }

 private:
  bool InternalExecute(const std::string& text, const std::shared_ptr<IQLScriptParamCollection>& params);
  // "DIVurorizav" and "KWVariables", then "KWTriggerFiles" when the run has trigger files.
  void AddAccessObjects(IQLScriptParamCollection& params);
  // Logs a failed package script on the bound action; raises the same text without one.
  void ReportPackageScriptError(const std::string& scriptName, const std::string& message,
                                const THostScriptLayout& layout);

  std::shared_ptr<IQLScriptEngine> FEngine;
  std::atomic<bool> FIsRunning{false};
  std::atomic<bool> FErrorOccured{false};
  const std::shared_ptr<TScriptTerminateEvent> FTerminateEvent;
  std::shared_ptr<IVariableNameSpace> FVariableNameSpace;
};

// "Result" as step 6 of an event script reads it: a Boolean stays, empty or Null is false,
// anything else true.
bool ScriptResultAsBoolean(const TVariant& value);

}  // namespace quillon
