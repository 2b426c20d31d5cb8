// The "Python" engine: its class-level texts, and a host engine of the library "QLDLRHost",
// which runs scripts in the process's embedded interpreter.
#pragma once

#include <memory>
#include <string>

#include "core/scriptengines/managed/managed_script_engine.h"

namespace quillon {

// The managed engines whose host is a library of language runtimes.
class TKWDLRScriptEngine : public TKWManagedScriptEngine {
 public:
  using TKWManagedScriptEngine::TKWManagedScriptEngine;

  virtual std::string HostTypeName() const = 0;
  virtual std::string HostAssemblyName() const = 0;
  // Whether the host library lies in the program's folder.
  bool IsInstalled() const;

 protected:
  std::shared_ptr<IQLScriptEngine> CreateScriptEngine() override;
};

class TKWIronPythonScriptEngine final : public TKWDLRScriptEngine {
 public:
  explicit TKWIronPythonScriptEngine(TKWScriptEngineClassRef engineClass);

  static std::string EngineLanguage() { return "Python"; }
  static bool CanBeCached() { return false; }
  static std::string GetScriptFooter() { return {}; }
  static std::string GetScriptFunctionFooter() { return {}; }
  static std::string GetScriptHeader(const std::string& procName, const std::shared_ptr<IKWActionScriptParams>& params,
                                     bool disguiseVarParams);
  static std::string GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                                  const TStringList& params);
  static std::string GetActionDefScriptFunctionHeader(const std::string& procName, const std::string& methodPrefix,
                                                      const TStringList& params);
  static std::string GetCommentToken() { return "#"; }

  static constexpr const char* kHostLibrary = "QLDLRHost";
  static constexpr const char* kHostType = "Quillon.DLRHost.IronPythonHost";

  std::string HostTypeName() const override { return kHostType; }
  std::string HostAssemblyName() const override { return kHostLibrary; }
  bool EvaluateScript(const std::string& scriptName, const std::string& script, const std::string& language) override;

 protected:
  std::string ResultAssignment() const override { return "Result = "; }
  bool EvaluationResult(const TVariant& value) const override { return value.Deref().ToBoolean(); }
};

// Registers the PowerShell class, then the Python class, with the engine provider.
void RegisterManagedScriptEngines();

}  // namespace quillon
