// The script engine of the two script host languages: it turns an action's event script, a
// condition or a package script into one generated procedure, runs it through the script
// host, passes parameters in and out, and reports errors by the part of the text that failed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/scriptengines/engine/script_engine_base.h"

namespace quillon {

class IKWActionScript;
class IVariableNameSpace;
class TQuillonActiveScriptingEngine;
struct TExcepInfo;

class TKWActiveScriptEngine : public TKWScriptEngine {
 public:
  explicit TKWActiveScriptEngine(TKWScriptEngineClassRef engineClass);
  ~TKWActiveScriptEngine() override;

  void SetAction(const std::shared_ptr<IKWAction>& action) override;
  bool IsRunning() override;
  bool Evaluate(const std::string& scriptName) override;
  bool EvaluateScript(const std::string& scriptName, const std::string& script, const std::string& language) override;
  bool ExecuteScript(const std::string& scriptName, TVariant& result, const std::string& globalScript,
                     std::string& errorText) override;
  bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>& script, TVariant& result, bool option,
                     const std::string& actionCommonScript, const std::string& packageCommonScript) override;
  bool CheckScriptSyntax(const std::string& script, int32_t& errorLine, int32_t& errorColumn,
                         std::string& errorMessage, bool option) override;
  void InterruptScript() override;
  void EngineReleased() override;
  void EngineAllocated() override;
  void AddItem(const std::string& name, const std::shared_ptr<IDispatch>& item, bool global) override;

  // Runs an event script object (ExecuteScript by name looks it up on the bound action).
  bool ExecuteActionScript(const std::shared_ptr<IKWActionScript>& script, TVariant& result,
                           const std::string& globalScript, std::string& errorText);
  // The lines with used units, each expanded by the bound action; the text ends with a line break.
  std::string ProcessUseUnitLines(const std::string& text, const std::string& language);
  TQuillonActiveScriptingEngine& Scripter() { return *FScripter; }

 private:
  void ScriptErrorHandler(const TExcepInfo& info, int32_t line, int32_t column);
  int32_t GetUserVarID(const std::string& name);
  TVariant GetUserVar(const std::string& name, int32_t id);
  int32_t SetUserVar(const std::string& name, int32_t id, const TVariant& value);
  std::vector<int32_t> GetBreakPoints();
  bool EvaluateText(const std::string& scriptName, const std::string& script, const std::string& language);
  void ClearVariableIds();

  std::unique_ptr<TQuillonActiveScriptingEngine> FScripter;
  std::vector<std::string> FVarParamsList;
  std::vector<TVariant> FVarParamsArray;
  std::unordered_map<std::string, int32_t> FNameToIndex;
  std::unordered_map<int32_t, std::string> FIndexToName;
  int32_t FNextIndex = 0;
  std::shared_ptr<IVariableNameSpace> FVariableNameSpace;
  bool FGlobalVars = false;
  // Once the script read a variable that holds a secret, what it assigns may be made of it.
  bool FSecretRead = false;
};

// The VBScript engine class's texts.
class TKWActiveVBScriptEngine final : public TKWActiveScriptEngine {
 public:
  using TKWActiveScriptEngine::TKWActiveScriptEngine;
  static std::string EngineLanguage() { return "VBScript"; }
  static bool CanBeCached() { return true; }
  static std::string GetScriptFooter() { return "End Sub"; }
  static std::string GetScriptFunctionFooter() { return "End Function"; }
  static std::string GetScriptHeader(const std::string& procName, const std::shared_ptr<IKWActionScriptParams>& params,
                                     bool disguiseVarParams);
  static std::string GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                                  const TStringList& params);
  static std::string GetActionDefScriptFunctionHeader(const std::string& procName, const std::string& methodPrefix,
                                                      const TStringList& params);
  static std::string GetCommentToken() { return "'"; }
};

// The JavaScript engine class's texts.
class TKWActiveJavaScriptEngine final : public TKWActiveScriptEngine {
 public:
  using TKWActiveScriptEngine::TKWActiveScriptEngine;
  static std::string EngineLanguage() { return "JavaScript"; }
  static bool CanBeCached() { return true; }
  static std::string GetScriptFooter() { return "};"; }
  static std::string GetScriptFunctionFooter() { return "}"; }
  static std::string GetScriptHeader(const std::string& procName, const std::shared_ptr<IKWActionScriptParams>& params,
                                     bool disguiseVarParams);
  static std::string GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                                  const TStringList& params);
  static std::string GetActionDefScriptFunctionHeader(const std::string& procName, const std::string& methodPrefix,
                                                      const TStringList& params);
  static std::string GetCommentToken() { return "//"; }
};

// Registers the VBScript class, then the JavaScript class, then the PowerShell and Python
// classes with the engine provider, and the language engines behind them with the script host.
void RegScriptEngines();

}  // namespace quillon
