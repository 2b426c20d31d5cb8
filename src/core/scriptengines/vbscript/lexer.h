// Splits VBScript source into tokens: "_" continues a line, ":" separates statements, "'" and
// Rem start comments, and numbers, strings and #dates# become literal values.
#pragma once

#include <string_view>
#include <vector>

#include "core/scriptengines/vbscript/token.h"

namespace quillon::vbscript {

// Raises a compilation ScriptError at the offending character. The list ends with EndOfText.
std::vector<Token> Tokenize(std::string_view source);

}  // namespace quillon::vbscript
