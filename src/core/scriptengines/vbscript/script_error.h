// The error a VBScript run or compilation stops with: the language's error number, its text,
// the source it is reported under and the zero-based line and column where it happened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/exception.h"

namespace quillon::vbscript {

inline constexpr std::string_view kRuntimeSource = "VBScript runtime error";
inline constexpr std::string_view kCompileSource = "VBScript compilation error";

// The language's text for an error number; empty for a number it does not define.
std::string_view ErrorText(int32_t number);

class ScriptError : public Exception {
 public:
  // A run-time error with the language's text, "Type mismatch: 'name'" when a name is given.
  explicit ScriptError(int32_t number, std::string_view name = {});
  ScriptError(int32_t number, std::string description, std::string source);
  std::string_view ClassName() const noexcept override { return "EScriptError"; }

  int32_t Number() const noexcept { return number_; }
  const std::string& Description() const noexcept { return Message(); }
  const std::string& Source() const noexcept { return source_; }
  // Zero-based; -1 until the statement that failed is known.
  int Line() const noexcept { return line_; }
  int Column() const noexcept { return column_; }
  bool HasPosition() const noexcept { return line_ >= 0; }
  void SetPosition(int line, int column) {
    line_ = line;
    column_ = column;
  }

 private:
  int32_t number_;
  std::string source_;
  int line_ = -1;
  int column_ = -1;
};

// A compilation error (numbers 1001 and up) at a known place.
ScriptError CompileError(int32_t number, int line, int column);

// The host asked the run to stop; no error handler of the script can catch it.
class ScriptInterrupted : public Exception {
 public:
  ScriptInterrupted() : Exception("Script execution interrupted.") {}
  std::string_view ClassName() const noexcept override { return "EScriptInterrupted"; }
};

}  // namespace quillon::vbscript
