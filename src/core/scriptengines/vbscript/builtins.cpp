#include "core/scriptengines/vbscript/builtins.h"

#include "core/base/names.h"
#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {

namespace {

// DISP_E_PARAMNOTFOUND, what automation passes for a skipped argument.
constexpr int32_t kParamNotFound = static_cast<int32_t>(0x80020004u);

struct Tables {
  NameMap<const Builtin*> functions;
  NameMap<const BuiltinConstant*> constants;
  Tables() {
    for (auto family : {ConversionBuiltins(), TextBuiltins(), MathBuiltins(), DateBuiltins(), ArrayBuiltins(),
                        FormatBuiltins(), ScriptBuiltins()})
      for (const Builtin& b : family) functions.emplace(std::string(b.name), &b);
    for (const BuiltinConstant& c : BuiltinConstants()) constants.emplace(std::string(c.name), &c);
  }
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

const Builtin* FindBuiltin(std::string_view name) {
  const auto& functions = GetTables().functions;
  auto found = functions.find(name);
  return found == functions.end() ? nullptr : found->second;
}

bool FindConstant(std::string_view name, Value& value) {
  const auto& constants = GetTables().constants;
  auto found = constants.find(name);
  if (found == constants.end()) return false;
  value = found->second->make();
  return true;
}

Value MissingArgument() { return Value::Error(kParamNotFound); }
bool IsMissing(const Value& value) { return value.Type() == VT::Error && value.Int() == kParamNotFound; }

bool HasArg(const std::vector<Value>& args, std::size_t index) { return index < args.size() && !IsMissing(args[index]); }

std::string TextArg(const Value& v) {
  if (v.IsNull()) throw ScriptError(94);
  return ToText(v);
}

int32_t LongArg(const Value& v) {
  if (v.IsNull()) throw ScriptError(94);
  return ToLong(v);
}

double DoubleArg(const Value& v) {
  if (v.IsNull()) throw ScriptError(94);
  return ToDouble(v);
}

}  // namespace quillon::vbscript
