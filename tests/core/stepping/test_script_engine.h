// A script engine for the test language "TestScript": a condition reads "true", "false" or
// "raise"; an event script is lines of Name=true/false that set its parameters, or "raise"
// (the engine throws) or "fail" (the script reports an error).
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/variant.h"
#include "core/scriptengines/engine/script_engine_base.h"

namespace quillon::testing {

class TTestScriptEngine : public TKWScriptEngine {
 public:
  explicit TTestScriptEngine(TKWScriptEngineClassRef cls) : TKWScriptEngine(std::move(cls)) {}

  static std::string EngineLanguage() { return "TestScript"; }
  static bool CanBeCached() { return true; }
  static std::string GetScriptFooter() { return {}; }
  static std::string GetScriptFunctionFooter() { return {}; }
  static std::string GetScriptHeader(const std::string&, const std::shared_ptr<IKWActionScriptParams>&, bool) {
    return {};
  }
  static std::string GetActionDefScriptProcHeader(const std::string&, const std::string&, const TStringList&) {
    return {};
  }
  static std::string GetActionDefScriptFunctionHeader(const std::string&, const std::string&, const TStringList&) {
    return {};
  }
  static std::string GetCommentToken() { return "#"; }

  bool IsRunning() override { return false; }
  bool Evaluate(const std::string& scriptName) override {
    const std::string text = ScriptText(scriptName);
    if (text == "raise") throw Exception("syntax error in condition");
    if (text == "hook") {
      if (OnHook) OnHook();
      return true;
    }
    return text == "true";
  }
  // What a condition reading "hook" does before it answers true, on the run's thread.
  static inline std::function<void()> OnHook;
  bool EvaluateScript(const std::string&, const std::string& script, const std::string&) override {
    return script == "true";
  }
  bool ExecuteScript(const std::string& scriptName, TVariant&, const std::string& globalScript,
                     std::string& errorText) override {
    LastGlobalScript = globalScript;
    auto script = Script(scriptName);
    std::istringstream lines(script ? script->GetScript() : std::string());
    std::string line;
    while (std::getline(lines, line)) {
      if (line == "raise") throw Exception("script raised");
      if (line == "fail") {
        errorText = "script failed";
        return false;
      }
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      if (auto param = script->GetParams()->GetParamByName(line.substr(0, eq))) {
        param->SetValue(TVariant(line.substr(eq + 1) == "true"));
      }
    }
    return true;
  }
  bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>&, TVariant&, bool, const std::string&,
                     const std::string&) override {
    return true;
  }
  bool CheckScriptSyntax(const std::string&, int32_t&, int32_t&, std::string&, bool) override { return true; }
  void InterruptScript() override {}
  void EngineReleased() override {}
  void EngineAllocated() override {}
  void AddItem(const std::string&, const std::shared_ptr<IDispatch>&, bool) override {}

  inline static std::string LastGlobalScript;

 private:
  std::shared_ptr<IKWActionScript> Script(const std::string& name) {
    auto* action = dynamic_cast<TKWAction*>(GetAction().get());
    return action ? action->GetScriptByName(name) : nullptr;
  }
  std::string ScriptText(const std::string& name) {
    auto script = Script(name);
    return script ? script->GetScript() : std::string();
  }
};

}  // namespace quillon::testing
