// Math functions.
#include <cmath>

#include "core/scriptengines/vbscript/builtins.h"
#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/interpreter.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {

namespace {

Value Real(double r) {
  if (!std::isfinite(r)) throw ScriptError(6);
  return Value::Double(r);
}

Value AbsF(Interpreter&, std::vector<Value>& a) {
  const Value& v = a[0];
  switch (v.Type()) {
    case VT::Null: return v;
    case VT::Empty: return Value::Integer(0);
    case VT::Integer: case VT::Boolean:
      return v.Int() < 0 ? Negate(Value::Integer(static_cast<int16_t>(v.Int()))) : Value::Integer(static_cast<int16_t>(v.Int()));
    case VT::Long: return v.Int() < 0 ? Negate(v) : v;
    case VT::Byte: return v;
    case VT::Currency: return v.Int() < 0 ? Negate(v) : v;
    case VT::Single: return Value::Single(std::fabs(static_cast<float>(v.Real())));
    default: return Value::Double(std::fabs(ToDouble(v)));
  }
}

// Int rounds down, Fix toward zero; both keep the argument's subtype.
Value Truncate(const Value& v, bool toward) {
  if (v.IsNull()) return v;
  if (v.IsIntegral() || v.IsEmpty()) return v.IsEmpty() ? Value::Integer(0) : v;
  if (v.Type() == VT::Currency) {
    const int64_t whole = v.Int() / 10000 * 10000;
    if (!toward && v.Int() < 0 && whole != v.Int()) return Value::Currency(whole - 10000);
    return Value::Currency(whole);
  }
  const double d = ToDouble(v);
  const double r = toward ? std::trunc(d) : std::floor(d);
  if (v.Type() == VT::Single) return Value::Single(static_cast<float>(r));
  if (v.Type() == VT::Date) return Value::Date(r);
  return Value::Double(r);
}

Value IntF(Interpreter&, std::vector<Value>& a) { return Truncate(a[0], false); }
Value FixF(Interpreter&, std::vector<Value>& a) { return Truncate(a[0], true); }

Value SgnF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) throw ScriptError(94);
  const double d = ToDouble(a[0]);
  return Value::Integer(static_cast<int16_t>(d < 0 ? -1 : d > 0 ? 1 : 0));
}

Value RoundF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  const int32_t places = HasArg(a, 1) ? LongArg(a[1]) : 0;
  if (places < 0) throw ScriptError(5, "Round");
  if (a[0].IsIntegral()) return a[0];
  const double d = ToDouble(a[0]);
  const double scale = std::pow(10.0, places);
  double r = std::nearbyint(d * scale) / scale;
  if (!std::isfinite(r)) r = d;
  if (a[0].Type() == VT::Single) return Value::Single(static_cast<float>(r));
  if (a[0].Type() == VT::Currency) return ConvertToCurrency(Value::Double(r));
  return Value::Double(r);
}

Value SqrF(Interpreter&, std::vector<Value>& a) {
  const double d = DoubleArg(a[0]);
  if (d < 0) throw ScriptError(5, "Sqr");
  return Value::Double(std::sqrt(d));
}

Value LogF(Interpreter&, std::vector<Value>& a) {
  const double d = DoubleArg(a[0]);
  if (d <= 0) throw ScriptError(5, "Log");
  return Value::Double(std::log(d));
}

Value ExpF(Interpreter&, std::vector<Value>& a) { return Real(std::exp(DoubleArg(a[0]))); }
Value SinF(Interpreter&, std::vector<Value>& a) { return Value::Double(std::sin(DoubleArg(a[0]))); }
Value CosF(Interpreter&, std::vector<Value>& a) { return Value::Double(std::cos(DoubleArg(a[0]))); }
Value TanF(Interpreter&, std::vector<Value>& a) { return Real(std::tan(DoubleArg(a[0]))); }
Value AtnF(Interpreter&, std::vector<Value>& a) { return Value::Double(std::atan(DoubleArg(a[0]))); }

Value RndF(Interpreter& in, std::vector<Value>& a) {
  const bool hasSeed = HasArg(a, 0);
  return Value::Single(static_cast<float>(in.Random(hasSeed ? DoubleArg(a[0]) : 0, hasSeed)));
}

Value RandomizeF(Interpreter& in, std::vector<Value>& a) {
  const bool hasSeed = HasArg(a, 0);
  in.Randomize(hasSeed ? DoubleArg(a[0]) : 0, hasSeed);
  return Value();
}

constexpr Builtin kMathTable[] = {
    {"Abs", AbsF, 1, 1}, {"Int", IntF, 1, 1}, {"Fix", FixF, 1, 1}, {"Sgn", SgnF, 1, 1},
    {"Round", RoundF, 1, 2}, {"Sqr", SqrF, 1, 1}, {"Log", LogF, 1, 1}, {"Exp", ExpF, 1, 1},
    {"Sin", SinF, 1, 1}, {"Cos", CosF, 1, 1}, {"Tan", TanF, 1, 1}, {"Atn", AtnF, 1, 1},
    {"Rnd", RndF, 0, 1}, {"Randomize", RandomizeF, 0, 1},
};

}  // namespace

std::span<const Builtin> MathBuiltins() { return kMathTable; }

}  // namespace quillon::vbscript
