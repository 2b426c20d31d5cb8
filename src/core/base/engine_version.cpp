/*
 * Answers the version text that the build supplies as a macro.
 */
#include "core/base/engine_version.h"

namespace quillon {

std::string EngineVersionText() { return QUILLON_VERSION_TEXT; }

}  // namespace quillon
