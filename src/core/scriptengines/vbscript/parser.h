// Turns VBScript source into its parsed form. Every syntax error is found here, before
// anything runs, and raised as a compilation ScriptError with its zero-based position.
#pragma once

#include <memory>
#include <string_view>

#include "core/scriptengines/vbscript/ast.h"

namespace quillon::vbscript {

// A whole script: statements, procedures and classes, each procedure's variables resolved.
std::unique_ptr<Program> ParseProgram(std::string_view source);
// One expression and nothing after it (what Eval reads).
ExprPtr ParseExpression(std::string_view source);

}  // namespace quillon::vbscript
