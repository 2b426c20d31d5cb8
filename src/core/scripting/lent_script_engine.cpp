#include "core/scripting/lent_script_engine.h"

#include "core/base/exception.h"

namespace quillon {

TLentScriptEngine::TLentScriptEngine(std::shared_ptr<IKWScriptEngineProvider> provider, const std::string& language,
                                     bool noCache)
    : provider_(std::move(provider)) {
  engine_ = provider_->GetEngine(language, noCache);
  if (!engine_) throw Exception("No script engine available for language : " + language);
}

TLentScriptEngine::TLentScriptEngine(const std::string& language)
    : TLentScriptEngine(TCoreScripting::Provider(), language) {}

TLentScriptEngine::~TLentScriptEngine() {
  // Unbound first, so the provider never finds this engine as the action's after the step.
  try {
    engine_->SetAction(nullptr);
  } catch (...) {
    // A destructor never throws; the engine still goes back.
  }
  try {
    provider_->ReleaseEngine(engine_, true);
  } catch (...) {
    // The provider dropped the engine; nothing else is left to do here.
  }
}

}  // namespace quillon
