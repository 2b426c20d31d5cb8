// Language-specific script texts from the registered engine classes, for code that needs the
// texts without borrowing an engine.
#pragma once

#include "core/scripting/script_engine.h"

namespace quillon {

class TKWScriptEngineHelper : public IKWScriptEngineHelper {
 public:
  std::string GetScriptFooter(std::string_view language) override;
  std::string GetScriptHeader(std::string_view language, const std::string& procName,
                              const std::shared_ptr<IKWActionScriptParams>& params, bool disguiseVarParams) override;
  int32_t Reserved1() override { return 0; }
  int32_t Reserved2() override { return 0; }
  int32_t Reserved3() override { return 0; }
  int32_t Reserved4() override { return 0; }
};

// Binds IKWScriptEngineHelper to the helper as a singleton of the service container.
void RegisterScriptEngineHelperTypes();

}  // namespace quillon
