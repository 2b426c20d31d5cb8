// Conversion functions: C*, Asc/Chr, Hex/Oct.
#include <array>

#include "core/base/unicode.h"
#include "core/scriptengines/vbscript/builtins.h"
#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {

namespace {

Value CIntF(Interpreter&, std::vector<Value>& a) { return ConvertToInteger(a[0]); }
Value CLngF(Interpreter&, std::vector<Value>& a) { return ConvertToLong(a[0]); }
Value CByteF(Interpreter&, std::vector<Value>& a) { return ConvertToByte(a[0]); }
Value CSngF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) throw ScriptError(94);
  return ConvertToSingle(a[0]);
}
Value CDblF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) throw ScriptError(94);
  return ConvertToDouble(a[0]);
}
Value CCurF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) throw ScriptError(94);
  return ConvertToCurrency(a[0]);
}
Value CBoolF(Interpreter&, std::vector<Value>& a) { return ConvertToBoolean(a[0]); }
Value CDateF(Interpreter&, std::vector<Value>& a) { return ConvertToDate(a[0]); }
Value CStrF(Interpreter&, std::vector<Value>& a) { return ConvertToString(a[0]); }

Value AscF(Interpreter&, std::vector<Value>& a) {
  const std::u16string text = Utf8ToUtf16(TextArg(a[0]));
  if (text.empty()) throw ScriptError(5, "Asc");
  const char16_t unit = text[0];
  if (unit < 0x80) return Value::Integer(static_cast<int16_t>(unit));
  // Code page 1252 for the characters it has; others read as "?".
  static constexpr std::array<char16_t, 32> kHigh = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  if (unit >= 0xA0 && unit <= 0xFF) return Value::Integer(static_cast<int16_t>(unit));
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == unit && unit != 0) return Value::Integer(static_cast<int16_t>(0x80 + i));
  return Value::Integer('?');
}

Value AscWF(Interpreter&, std::vector<Value>& a) {
  const std::u16string text = Utf8ToUtf16(TextArg(a[0]));
  if (text.empty()) throw ScriptError(5, "AscW");
  return Value::Integer(static_cast<int16_t>(text[0]));
}

Value ChrF(Interpreter&, std::vector<Value>& a) {
  const int32_t code = LongArg(a[0]);
  if (code < 0 || code > 255) throw ScriptError(5, "Chr");
  static constexpr std::array<char16_t, 32> kHigh = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::string text;
  AppendUtf8(text, code >= 0x80 && code < 0xA0 ? kHigh[code - 0x80] : static_cast<char32_t>(code));
  return Value::String(std::move(text));
}

Value ChrWF(Interpreter&, std::vector<Value>& a) {
  int32_t code = LongArg(a[0]);
  if (code < -32768 || code > 65535) throw ScriptError(5, "ChrW");
  if (code < 0) code += 65536;
  const std::u16string unit(1, static_cast<char16_t>(code));
  return Value::String(Utf16ToUtf8(unit));
}

std::string Radix(uint32_t value, int base) {
  if (value == 0) return "0";
  std::string digits;
  while (value) {
    digits.insert(digits.begin(), "0123456789ABCDEF"[value % base]);
    value /= base;
  }
  return digits;
}

Value HexOct(const Value& v, int base) {
  if (v.IsNull()) return v;
  if (v.IsEmpty()) return Value::String("0");
  const int32_t number = ToLong(v);
  // Integers keep their 16-bit form: Hex(-1) is "FFFF" for an Integer, "FFFFFFFF" for a Long.
  uint32_t bits = static_cast<uint32_t>(number);
  if (v.Type() == VT::Integer || v.Type() == VT::Byte || v.Type() == VT::Boolean) bits &= 0xFFFF;
  return Value::String(Radix(bits, base));
}

Value HexF(Interpreter&, std::vector<Value>& a) { return HexOct(a[0], 16); }
Value OctF(Interpreter&, std::vector<Value>& a) { return HexOct(a[0], 8); }

constexpr Builtin kConversionTable[] = {
    {"CInt", CIntF, 1, 1},   {"CLng", CLngF, 1, 1},   {"CByte", CByteF, 1, 1}, {"CSng", CSngF, 1, 1},
    {"CDbl", CDblF, 1, 1},   {"CCur", CCurF, 1, 1},   {"CBool", CBoolF, 1, 1}, {"CDate", CDateF, 1, 1},
    {"CStr", CStrF, 1, 1},   {"Asc", AscF, 1, 1},     {"AscW", AscWF, 1, 1},
    {"Chr", ChrF, 1, 1},     {"ChrW", ChrWF, 1, 1},   {"Hex", HexF, 1, 1},
    {"Oct", OctF, 1, 1},
};

}  // namespace

std::span<const Builtin> ConversionBuiltins() { return kConversionTable; }

}  // namespace quillon::vbscript
