// What the action model asks of the script engines: an engine for a language, bound to an
// action, that evaluates a script to a Boolean. The engines themselves plug in later.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IKWAction;

class IKWActionScriptEngine : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3E9A1C7B-6D2F-4B58-8F0E-1A4C7D9B2E63}";
  virtual void SetAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual void SetDisableDebugger(bool value) = 0;
  // The script's value as a Boolean.
  virtual bool EvaluateScript(const std::string& name, const std::string& script, const std::string& language) = 0;
};

class IKWScriptEngineProvider : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9B4F2D6E-3C1A-4E7B-A5D8-6F0C2B1E9A47}";
  // An engine lent for the language; raises when no engine serves it. noCache asks for a new
  // engine even when an idle one of the language is pooled.
  virtual std::shared_ptr<IKWActionScriptEngine> GetEngine(const std::string& language, bool noCache) = 0;
  // Takes a lent engine back; allowCache lets the provider pool it for the next loan.
  virtual void ReleaseEngine(const std::shared_ptr<IKWActionScriptEngine>& engine, bool allowCache) = 0;
};

// The process's engine provider; none until the scripting host installs one.
std::shared_ptr<IKWScriptEngineProvider> ScriptEngineProvider();
// Installs the provider (none removes it). Tests install fakes through it.
void SetScriptEngineProvider(std::shared_ptr<IKWScriptEngineProvider> provider);

}  // namespace quillon
