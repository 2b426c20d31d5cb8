// The language's built-in functions and constants, found by name. Each family (conversion,
// text, math, date and time, arrays and type tests, formats, script control) has its own
// file and table.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/scriptengines/vbscript/value.h"

namespace quillon::vbscript {

class Interpreter;

using BuiltinFunction = Value (*)(Interpreter& interpreter, std::vector<Value>& args);

struct Builtin {
  std::string_view name;
  BuiltinFunction function;
  int minArgs;
  int maxArgs;
  bool keepObjects = false;  // objects arrive as they are, not as their default value
};

struct BuiltinConstant {
  std::string_view name;
  Value (*make)();
};

const Builtin* FindBuiltin(std::string_view name);
bool FindConstant(std::string_view name, Value& value);

// A skipped argument ("f(1, , 3)") arrives as this value.
Value MissingArgument();
bool IsMissing(const Value& value);

// The families' tables.
std::span<const Builtin> ConversionBuiltins();
std::span<const Builtin> TextBuiltins();
std::span<const Builtin> MathBuiltins();
std::span<const Builtin> DateBuiltins();
std::span<const Builtin> ArrayBuiltins();
std::span<const Builtin> FormatBuiltins();
std::span<const Builtin> ScriptBuiltins();
std::span<const BuiltinConstant> BuiltinConstants();

// Argument helpers shared by the families: Null raises 94 where the function needs a value.
std::string TextArg(const Value& v);
int32_t LongArg(const Value& v);
double DoubleArg(const Value& v);
bool HasArg(const std::vector<Value>& args, std::size_t index);

}  // namespace quillon::vbscript
