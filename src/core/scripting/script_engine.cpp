/*
 * Resolves each service from the container on every call, so no pointer is kept here between
 * calls.
 */
#include "core/scripting/script_engine.h"

#include "core/ioc/core_ioc.h"

namespace quillon {

std::shared_ptr<IKWScriptEngineProvider> TCoreScripting::Provider() {
  return TCoreIoC::Resolve<IKWScriptEngineProvider>();
}

std::shared_ptr<IKWScriptEngineHelper> TCoreScripting::Helper() { return TCoreIoC::Resolve<IKWScriptEngineHelper>(); }

}  // namespace quillon
