/*
 * Asks the provider for the engine class of the language on each call and lets that class build
 * the text, so no engine is created or lent. A language without a registered class yields an empty
 * string, where the provider's GetEngine would throw.
 */
#include "core/scriptengines/engine/script_engine_helper.h"

#include "core/ioc/core_ioc.h"

namespace quillon {

std::string TKWScriptEngineHelper::GetScriptFooter(std::string_view language) {
  auto engineClass = TCoreScripting::Provider()->FindEngineClass(language);
  return engineClass ? engineClass->GetScriptFooter() : std::string();
}

std::string TKWScriptEngineHelper::GetScriptHeader(std::string_view language, const std::string& procName,
                                                   const std::shared_ptr<IKWActionScriptParams>& params,
                                                   bool disguiseVarParams) {
  auto engineClass = TCoreScripting::Provider()->FindEngineClass(language);
  return engineClass ? engineClass->GetScriptHeader(procName, params, disguiseVarParams) : std::string();
}

void RegisterScriptEngineHelperTypes() {
  // One shared instance is enough, as the helper keeps no state.
  TCoreIoCRegister::RegisterType<IKWScriptEngineHelper, TKWScriptEngineHelper>(true);
}

}  // namespace quillon
