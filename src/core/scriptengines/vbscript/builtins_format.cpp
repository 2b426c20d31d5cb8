// FormatNumber, FormatCurrency, FormatPercent and FormatDateTime, in US English.
#include <charconv>
#include <cmath>

#include "core/base/datetime.h"
#include "core/scriptengines/vbscript/builtins.h"
#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/interpreter.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {

namespace {

// -2 (vbUseDefault) and a missing argument take the default; -1 is true, 0 false.
bool TriState(const std::vector<Value>& a, std::size_t i, bool fallback) {
  if (!HasArg(a, i)) return fallback;
  const int32_t v = LongArg(a[i]);
  if (v == -2) return fallback;
  return v != 0;
}

std::string Number(double value, int digits, bool leadingDigit, bool parens, bool group) {
  const double scale = std::pow(10.0, digits);
  double rounded = std::round(std::fabs(value) * scale) / scale;
  if (!std::isfinite(rounded)) rounded = std::fabs(value);
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, digits);
  std::string text(buffer, result.ptr);
  const std::size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point);
  if (group)
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<std::size_t>(i), ",");
  if (!leadingDigit && whole == "0" && !fraction.empty()) whole.clear();
  text = whole + fraction;
  const bool negative = value < 0 && rounded != 0;
  if (!negative) return text;
  return parens ? "(" + text + ")" : "-" + text;
}

int Digits(const std::vector<Value>& a) {
  if (!HasArg(a, 1)) return 2;
  const int32_t digits = LongArg(a[1]);
  if (digits == -1) return 2;
  if (digits < -1 || digits > 99) throw ScriptError(5);
  return digits;
}

Value FormatNumberF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) throw ScriptError(13);
  return Value::String(
      Number(ToDouble(a[0]), Digits(a), TriState(a, 2, true), TriState(a, 3, false), TriState(a, 4, true)));
}

Value FormatCurrencyF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) throw ScriptError(13);
  const double value = ToDouble(a[0]);
  std::string digits = Number(std::fabs(value), Digits(a), TriState(a, 2, true), false, TriState(a, 4, true));
  const bool negative = value < 0 && digits.find_first_not_of("0.,") != std::string::npos;
  std::string text = "$" + digits;
  if (negative) text = TriState(a, 3, true) ? "(" + text + ")" : "-" + text;
  return Value::String(std::move(text));
}

Value FormatPercentF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) throw ScriptError(13);
  return Value::String(Number(ToDouble(a[0]) * 100, Digits(a), TriState(a, 2, true), TriState(a, 3, false),
                              TriState(a, 4, true)) +
                       "%");
}

Value FormatDateTimeF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) throw ScriptError(13);
  const double date = ToDate(a[0]);
  const int32_t format = HasArg(a, 1) ? LongArg(a[1]) : 0;
  switch (format) {
    case 0: return Value::String(ToText(Value::Date(date)));
    case 1: return Value::String(FormatDateTime("dddd, mmmm d, yyyy", date, UsSettings()));
    case 2: return Value::String(FormatDateTime("m/d/yyyy", date, UsSettings()));
    case 3: return Value::String(FormatDateTime("h:nn:ss AMPM", date, UsSettings()));
    case 4: return Value::String(FormatDateTime("hh:nn", date, UsSettings()));
    default: throw ScriptError(5, "FormatDateTime");
  }
}

constexpr Builtin kFormatTable[] = {
    {"FormatNumber", FormatNumberF, 1, 5},
    {"FormatCurrency", FormatCurrencyF, 1, 5},
    {"FormatPercent", FormatPercentF, 1, 5},
    {"FormatDateTime", FormatDateTimeF, 1, 2},
};

}  // namespace

std::span<const Builtin> FormatBuiltins() { return kFormatTable; }

}  // namespace quillon::vbscript
