// Script language names ("VBScript", "JavaScript", ...) as the engine pool compares them.
#pragma once

#include <string_view>

namespace quillon {

// True when the two names are equal ignoring ASCII letter case (no locale).
bool IsScriptLanguage(std::string_view a, std::string_view b) noexcept;

}  // namespace quillon
