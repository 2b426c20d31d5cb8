// The "PowerShell" engine: its class-level texts, and a host engine of the library "QLPSHost",
// of which this platform has none, so that making one fails with the reason.
#pragma once

#include <memory>
#include <string>

#include "core/scriptengines/managed/managed_script_engine.h"

namespace quillon {

class TKWPowerShellScriptEngine final : public TKWManagedScriptEngine {
 public:
  explicit TKWPowerShellScriptEngine(TKWScriptEngineClassRef engineClass);

  static std::string EngineLanguage() { return "PowerShell"; }
  static bool CanBeCached() { return false; }
  static std::string GetScriptFooter() { return {}; }
  static std::string GetScriptFunctionFooter() { return {}; }
  static std::string GetScriptHeader(const std::string& procName, const std::shared_ptr<IKWActionScriptParams>& params,
                                     bool disguiseVarParams);
  static std::string GetActionDefScriptProcHeader(const std::string&, const std::string&, const TStringList&) {
    return {};
  }
  static std::string GetActionDefScriptFunctionHeader(const std::string&, const std::string&, const TStringList&) {
    return {};
  }
  static std::string GetCommentToken() { return "#"; }

  static constexpr const char* kHostLibrary = "QLPSHost";
  static constexpr const char* kHostType = "Quillon.PowershellHost.QLPSEngine";

 protected:
  std::shared_ptr<IQLScriptEngine> CreateScriptEngine() override;
  std::string ResultAssignment() const override { return "$Result = "; }
  bool EvaluationResult(const TVariant& value) const override { return ScriptResultAsBoolean(value); }
};

}  // namespace quillon
