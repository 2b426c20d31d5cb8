// One loan of a script engine: borrowed from the provider on construction, unbound from its
// action and given back on destruction however the borrower's step ends.
#pragma once

#include <memory>
#include <string>

#include "core/scripting/script_engine.h"

namespace quillon {

class TLentScriptEngine {
 public:
  // Raises as GetEngine does, and "No script engine available for language : " when the
  // provider lends nothing.
  TLentScriptEngine(std::shared_ptr<IKWScriptEngineProvider> provider, const std::string& language,
                    bool noCache = false);
  // From the process's provider.
  explicit TLentScriptEngine(const std::string& language);
  ~TLentScriptEngine();
  TLentScriptEngine(const TLentScriptEngine&) = delete;
  TLentScriptEngine& operator=(const TLentScriptEngine&) = delete;

  IKWActionScriptEngine* operator->() const { return engine_.get(); }
  IKWActionScriptEngine& operator*() const { return *engine_; }
  const std::shared_ptr<IKWActionScriptEngine>& Get() const { return engine_; }

 private:
  std::shared_ptr<IKWScriptEngineProvider> provider_;
  std::shared_ptr<IKWActionScriptEngine> engine_;
};

}  // namespace quillon
