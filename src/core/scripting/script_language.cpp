/*
 * Passes both names to SameText and returns its answer unchanged.
 */
#include "core/scripting/script_language.h"

#include "core/base/names.h"

namespace quillon {

bool IsScriptLanguage(std::string_view a, std::string_view b) noexcept { return SameText(a, b); }

}  // namespace quillon
