// The part every script engine shares: the bound action and its variables object, the
// debugger and variables switches, the locked flag, and the last script error's position.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "core/scripting/script_engine.h"
#include "core/types/action_types.h"

namespace quillon {

class IKWActionScript;
class IVariablesScriptObject;

class TKWScriptEngine : public virtual IKWActionScriptEngine {
 public:
  // engineClass is the class that made the engine; its language and caching answer for it.
  explicit TKWScriptEngine(TKWScriptEngineClassRef engineClass);

  void SetAction(const std::shared_ptr<IKWAction>& action) override;
  std::shared_ptr<IKWAction> GetAction() override;
  bool GetDisableDebugger() override { return FDisableDebugger; }
  void SetDisableDebugger(bool value) override { FDisableDebugger = value; }
  bool GetDisableVariables() override { return FDisableVariables; }
  void SetDisableVariables(bool value) override { FDisableVariables = value; }
  void Lock() override;
  void UnLock() override;
  bool GetLocked() override;
  bool GetCanCache() override { return FClass->CanBeCached(); }
  std::string GetLanguage() override { return FClass->EngineLanguage(); }

  // Sends text to the bound action's log with the tag; nothing when no action is bound.
  void SendLogMessage(const std::string& text, TStatusTag tag);

 protected:
  const TKWScriptEngineClass& EngineClass() const { return *FClass; }
  const std::shared_ptr<IVariablesScriptObject>& VariablesObject() const { return FVariablesDisp; }

  std::shared_ptr<IKWActionScript> FCurrentScript;
  std::string FErrorString;
  int32_t FErrorLine = 0;
  int32_t FErrorChar = 0;

 private:
  TKWScriptEngineClassRef FClass;
  std::shared_ptr<IVariablesScriptObject> FVariablesDisp;
  // The terminate command's thread asks for the bound action while the run thread binds.
  mutable std::mutex FActionLock;
  std::shared_ptr<IKWAction> FAction;
  std::atomic<bool> FDisableDebugger{false};
  std::atomic<bool> FDisableVariables{false};
  std::mutex FLock;
  bool FLocked = false;
};

// Joins the entries with the separator; a name=value entry contributes its name.
std::string GenerateParameterString(const TStringList& params, const std::string& separator);

// The class object of an engine type TEngine, which offers the class-level texts as static
// functions and a constructor taking its class.
template <class TEngine>
class TKWScriptEngineClassOf final : public TKWScriptEngineClass {
 public:
  std::shared_ptr<IInterface> Create() const override {
    return std::make_shared<TEngine>(std::static_pointer_cast<const TKWScriptEngineClass>(shared_from_this()));
  }
  std::string EngineLanguage() const override { return TEngine::EngineLanguage(); }
  bool CanBeCached() const override { return TEngine::CanBeCached(); }
  std::string GetScriptFooter() const override { return TEngine::GetScriptFooter(); }
  std::string GetScriptFunctionFooter() const override { return TEngine::GetScriptFunctionFooter(); }
  std::string GetScriptHeader(const std::string& procName, const std::shared_ptr<IKWActionScriptParams>& params,
                              bool disguiseVarParams) const override {
    return TEngine::GetScriptHeader(procName, params, disguiseVarParams);
  }
  std::string GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                           const TStringList& params) const override {
    return TEngine::GetActionDefScriptProcHeader(procName, methodPrefix, params);
  }
  std::string GetActionDefScriptFunctionHeader(const std::string& procName, const std::string& methodPrefix,
                                               const TStringList& params) const override {
    return TEngine::GetActionDefScriptFunctionHeader(procName, methodPrefix, params);
  }
  std::string GetCommentToken() const override { return TEngine::GetCommentToken(); }
};

template <class TEngine>
TKWScriptEngineClassRef ScriptEngineClassOf() {
  return std::make_shared<const TKWScriptEngineClassOf<TEngine>>();
}

}  // namespace quillon
