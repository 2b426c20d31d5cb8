// Arrays and type tests.
#include "core/scriptengines/vbscript/builtins.h"
#include "core/scriptengines/vbscript/class_instance.h"
#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/interpreter.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {

namespace {

Value ArrayF(Interpreter&, std::vector<Value>& a) {
  auto array = std::make_shared<Array>(std::vector<int32_t>{static_cast<int32_t>(a.size()) - 1}, false);
  array->Elements() = a;
  return Value::FromArray(std::move(array));
}

int Dimension(const Array& array, const std::vector<Value>& a, const char* name) {
  const int32_t dimension = HasArg(a, 1) ? LongArg(a[1]) : 1;
  if (dimension < 1 || dimension > array.Dimensions()) throw ScriptError(9, name);
  return dimension - 1;
}

Value LBoundF(Interpreter&, std::vector<Value>& a) {
  if (!a[0].IsArray()) throw ScriptError(13, "LBound");
  Dimension(*a[0].ArrayPtr(), a, "LBound");
  return Value::Long(0);
}

Value UBoundF(Interpreter&, std::vector<Value>& a) {
  if (!a[0].IsArray()) throw ScriptError(13, "UBound");
  const Array& array = *a[0].ArrayPtr();
  return Value::Long(array.UpperBound(Dimension(array, a, "UBound")));
}

Value IsArrayF(Interpreter&, std::vector<Value>& a) { return Value::Boolean(a[0].IsArray()); }
Value IsEmptyF(Interpreter&, std::vector<Value>& a) { return Value::Boolean(a[0].IsEmpty()); }
Value IsNullF(Interpreter&, std::vector<Value>& a) { return Value::Boolean(a[0].IsNull()); }
Value IsObjectF(Interpreter&, std::vector<Value>& a) { return Value::Boolean(a[0].IsObject()); }

Value IsNumericF(Interpreter&, std::vector<Value>& a) {
  const Value& v = a[0];
  if (v.IsNumber() || v.Type() == VT::Boolean) return Value::Boolean(true);
  if (v.IsString()) {
    double number = 0;
    return Value::Boolean(ParseNumber(v.Text(), number));
  }
  return Value::Boolean(false);
}

Value VarTypeF(Interpreter&, std::vector<Value>& a) { return Value::Integer(static_cast<int16_t>(a[0].Type())); }

Value TypeNameF(Interpreter&, std::vector<Value>& a) {
  const Value& v = a[0];
  if (v.IsObject() && v.Ref()) {
    if (auto native = std::dynamic_pointer_cast<NativeObject>(v.Ref())) return Value::String(native->ClassName());
    return Value::String("Object");
  }
  return Value::String(SubtypeName(v));
}

constexpr Builtin kArrayTable[] = {
    {"Array", ArrayF, 0, 1 << 16, true}, {"LBound", LBoundF, 1, 2},        {"UBound", UBoundF, 1, 2},
    {"IsArray", IsArrayF, 1, 1, true},   {"IsEmpty", IsEmptyF, 1, 1, true}, {"IsNull", IsNullF, 1, 1, true},
    {"IsObject", IsObjectF, 1, 1, true}, {"IsNumeric", IsNumericF, 1, 1},   {"VarType", VarTypeF, 1, 1, true},
    {"TypeName", TypeNameF, 1, 1, true},
};

}  // namespace

std::span<const Builtin> ArrayBuiltins() { return kArrayTable; }

}  // namespace quillon::vbscript
