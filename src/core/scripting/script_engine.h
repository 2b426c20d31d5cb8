// The contract of every script engine, the engine classes that make them, and the provider
// that lends engines by language from a small pool. Concrete engines register their classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IDispatch;
class IKWAction;
class IKWActionScriptParams;
class IKWUserScriptDef;
class TStringList;
class TVariant;

// One script engine, lent to one run thread at a time. Only InterruptScript and IsRunning
// may be called from another thread while the engine is lent.
class IKWActionScriptEngine : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3BD00957-9471-4806-AFBB-B8F2B16CE4D2}";

  virtual bool GetDisableDebugger() = 0;
  virtual void SetDisableDebugger(bool value) = 0;
  virtual bool GetDisableVariables() = 0;
  virtual void SetDisableVariables(bool value) = 0;
  virtual void Lock() = 0;
  virtual void UnLock() = 0;
  virtual bool GetLocked() = 0;
  // Binds the action whose scripts run here; none unbinds.
  virtual void SetAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual std::shared_ptr<IKWAction> GetAction() = 0;
  virtual bool IsRunning() = 0;
  // The bound action's script of that name, evaluated as a Boolean expression.
  virtual bool Evaluate(const std::string& scriptName) = 0;
  virtual bool EvaluateScript(const std::string& scriptName, const std::string& script,
                              const std::string& language) = 0;
  // Runs one of the bound action's event scripts; a failure's message goes to errorText.
  virtual bool ExecuteScript(const std::string& scriptName, TVariant& result, const std::string& globalScript,
                             std::string& errorText) = 0;
  // Runs one script of a package-defined action. option is not used by the script engines.
  virtual bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>& script, TVariant& result, bool option,
                             const std::string& actionCommonScript, const std::string& packageCommonScript) = 0;
  // True when the text parses; otherwise the position and message of the first error.
  virtual bool CheckScriptSyntax(const std::string& script, int32_t& errorLine, int32_t& errorColumn,
                                 std::string& errorMessage, bool option) = 0;
  virtual bool GetCanCache() = 0;
  virtual std::string GetLanguage() = 0;
  virtual void InterruptScript() = 0;
  // The provider's calls when the engine goes back to it and when it is lent out.
  virtual void EngineReleased() = 0;
  virtual void EngineAllocated() = 0;
  virtual void AddItem(const std::string& name, const std::shared_ptr<IDispatch>& item, bool global) = 0;
};

// What an engine class answers without an engine: its language, whether its engines may be
// pooled, the texts of generated scripts; and it makes new engines.
class TKWScriptEngineClass : public std::enable_shared_from_this<TKWScriptEngineClass> {
 public:
  virtual ~TKWScriptEngineClass() = default;

  // A new engine (the provider queries it for IKWActionScriptEngine).
  virtual std::shared_ptr<IInterface> Create() const = 0;
  virtual std::string EngineLanguage() const = 0;
  virtual bool CanBeCached() const = 0;
  virtual std::string GetScriptFooter() const = 0;
  virtual std::string GetScriptFunctionFooter() const = 0;
  virtual std::string GetScriptHeader(const std::string& procName, const std::shared_ptr<IKWActionScriptParams>& params,
                                      bool disguiseVarParams) const = 0;
  // params: parameter names; a name=value entry contributes its name.
  virtual std::string GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                                   const TStringList& params) const = 0;
  virtual std::string GetActionDefScriptFunctionHeader(const std::string& procName, const std::string& methodPrefix,
                                                       const TStringList& params) const = 0;
  virtual std::string GetCommentToken() const = 0;
};

using TKWScriptEngineClassRef = std::shared_ptr<const TKWScriptEngineClass>;

class IKWScriptEngineProvider : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{41E74453-119E-43C1-94DB-4660CC5008C8}";

  // An engine lent for the language. Raises "No script engine registered for language : "
  // when no class answers it. noCache asks for a new engine even when one is pooled.
  virtual std::shared_ptr<IKWActionScriptEngine> GetEngine(const std::string& language, bool noCache) = 0;
  // Takes a lent engine back and resets it; allowCache lets the provider pool it. An engine
  // that is not lent is left alone.
  virtual void ReleaseEngine(const std::shared_ptr<IKWActionScriptEngine>& engine, bool allowCache) = 0;
  // The lent engine bound to this very action, or none.
  virtual std::shared_ptr<IKWActionScriptEngine> FindEngineForAction(const std::shared_ptr<IKWAction>& action) = 0;
  // A language keeps its first class; a later class of the same language is ignored.
  virtual void RegisterEngineClass(TKWScriptEngineClassRef engineClass) = 0;
  virtual TKWScriptEngineClassRef FindEngineClass(std::string_view language) = 0;
  // Appends the language of every class, in registration order.
  virtual void GetLanguages(TStringList& languages) = 0;
};

// Language-specific script texts for code that has no engine at hand.
class IKWScriptEngineHelper : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6C2286E8-C424-476B-A7DF-FC21CCA84DD7}";

  // The registered class's texts; empty when no class answers the language.
  virtual std::string GetScriptFooter(std::string_view language) = 0;
  virtual std::string GetScriptHeader(std::string_view language, const std::string& procName,
                                      const std::shared_ptr<IKWActionScriptParams>& params,
                                      bool disguiseVarParams) = 0;
  // Held free for later use; they do nothing and answer 0.
  virtual int32_t Reserved1() = 0;
  virtual int32_t Reserved2() = 0;
  virtual int32_t Reserved3() = 0;
  virtual int32_t Reserved4() = 0;
};

// The process's provider and helper, resolved from the service container.
class TCoreScripting {
 public:
  TCoreScripting() = delete;
  static std::shared_ptr<IKWScriptEngineProvider> Provider();
  static std::shared_ptr<IKWScriptEngineHelper> Helper();
};

}  // namespace quillon
