#include "core/scriptengines/vbscript/host_values.h"

#include <cmath>
#include <limits>

#include "core/scriptengines/vbscript/interpreter.h"

namespace quillon::vbscript {

TVariant ToHostValue(const Value& value) {
  switch (value.Type()) {
    case VT::Empty: return TVariant();
    case VT::Null: return TVariant::Null();
    case VT::Integer: return TVariant::FromSmallint(static_cast<int16_t>(value.Int()));
    case VT::Byte: return TVariant::FromByte(static_cast<uint8_t>(value.Int()));
    case VT::Long: case VT::Error: return TVariant(static_cast<int32_t>(value.Int()));
    case VT::Boolean: return TVariant(value.Bool());
    case VT::Single: return TVariant::FromSingle(static_cast<float>(value.Real()));
    case VT::Double: return TVariant(value.Real());
    case VT::Currency: return TVariant::FromCurrency(value.Int());
    case VT::Date: return TVariant::FromDate(value.Real());
    case VT::String: return TVariant(value.Text());
    case VT::Object: return value.Ref() ? TVariant::FromDispatch(value.Ref()) : TVariant::FromDispatch(nullptr);
    case VT::Array: {
      std::vector<TVariant> elements;
      for (const Value& element : value.ArrayPtr()->Elements()) elements.push_back(ToHostValue(element));
      return TVariant::Array(std::move(elements));
    }
    default: return TVariant();
  }
}

Value FromHostValue(const TVariant& value) {
  if (value.IsByRef()) return FromHostValue(value.Deref());
  if (value.IsArray()) {
    const auto& elements = value.Elements();
    auto array = std::make_shared<Array>(std::vector<int32_t>{static_cast<int32_t>(elements.size()) - 1}, false);
    for (std::size_t i = 0; i < elements.size(); ++i) array->Elements()[i] = FromHostValue(elements[i]);
    return Value::FromArray(std::move(array));
  }
  switch (value.VarType() & varTypeMask) {
    case varEmpty: return Value();
    case varNull: return Value::Null();
    case varSmallint: case varShortInt: return Value::Integer(static_cast<int16_t>(value.ToInt64()));
    case varByte: return Value::Byte(static_cast<uint8_t>(value.ToInt64()));
    case varInteger: case varWord: return Value::Long(static_cast<int32_t>(value.ToInt64()));
    case varLongWord: case varInt64: case varUInt64: {
      if (value.VarType() == varUInt64) return Value::Double(value.ToDouble());
      const int64_t v = value.ToInt64();
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return Value::Long(static_cast<int32_t>(v));
      return Value::Double(static_cast<double>(v));
    }
    case varSingle: return Value::Single(static_cast<float>(value.ToDouble()));
    case varDouble: return Value::Double(value.ToDouble());
    case varCurrency: return Value::Currency(std::llround(value.ToDouble() * 10000.0));
    case varDate: return Value::Date(value.ToDateTime());
    case varBoolean: return Value::Boolean(value.ToBoolean());
    case varDispatch: case varUnknown: return Value::Object(value.ToDispatch());
    case varString: case varUString: case varOleStr: return Value::String(value.ToString());
    default: return Value::String(value.ToString());
  }
}

TVariant CallGlobalWithHostArgs(Interpreter& interpreter, std::string_view name, const std::vector<TVariant>& args) {
  std::vector<Value> values;
  values.reserve(args.size());
  for (const TVariant& arg : args) values.push_back(FromHostValue(arg));
  const Procedure* proc = interpreter.FindProcedure(name);
  // Only ByRef parameters write back: a ByVal one leaves the holder's value and kind alone.
  auto writeBack = [&] {
    if (!proc) return;
    for (std::size_t i = 0; i < args.size() && i < proc->params.size(); ++i)
      if (args[i].IsByRef() && !proc->params[i].byVal) *args[i].RefCell() = ToHostValue(values[i]);
  };
  Value result;
  try {
    result = interpreter.CallGlobalByRef(name, values);
  } catch (...) {
    writeBack();
    throw;
  }
  writeBack();
  return ToHostValue(result);
}

}  // namespace quillon::vbscript
