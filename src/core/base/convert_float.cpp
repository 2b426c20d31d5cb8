// Floating-point text in the run-time library's layouts (general, exponent, fixed, number,
// currency). Digits come from std::to_chars and are rounded half away from zero, as that
// library rounds its decimal digits.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/base/convert.h"

namespace quillon {

namespace {

constexpr int kMaxPrecision = 18;

// value = 0.digits × 10^exponent; digits carry no trailing zeros, empty digits mean zero.
struct DecimalDigits {
  bool negative = false;
  int exponent = 0;
  std::string digits;
};

// Writes |value| with `significant` digits in scientific form and splits digits and exponent.
void ScientificDigits(double magnitude, int significant, std::string& digits, int& exponent) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, significant - 1);
  digits.clear();
  const char* p = buffer;
  for (; p != result.ptr && *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  int e = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, e);
  exponent = e + 1;
}

// The value rounded to at most `precision` significant digits and at most `decimals` digits
// after the decimal point.
DecimalDigits ToDecimal(double value, int precision, int decimals) {
  DecimalDigits rep;
  if (value == 0) return rep;
  rep.negative = value < 0;
  const double magnitude = std::fabs(value);

  // 17 significant digits identify every double; rounding is then done on those digits.
  std::string digits;
  int exponent;
  ScientificDigits(magnitude, 17, digits, exponent);
  const long keep = std::min<long>(precision, long{exponent} + decimals);
  if (keep + 1 > 17) ScientificDigits(magnitude, int(keep) + 1, digits, exponent);
  if (keep < 0) return DecimalDigits{};

  const std::size_t n = static_cast<std::size_t>(keep);
  bool roundUp = n < digits.size() && digits[n] >= '5';
  digits.resize(std::min(n, digits.size()));
  if (roundUp) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      ++exponent;
    } else {
      ++digits[i - 1];
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) return DecimalDigits{};
  rep.exponent = exponent;
  rep.digits = std::move(digits);
  return rep;
}

char DigitAt(const std::string& digits, long index) {
  return index >= 0 && index < static_cast<long>(digits.size()) ? digits[std::size_t(index)] : '0';
}

void AppendExponent(std::string& out, int exponent, int minDigits, bool alwaysSign) {
  out += 'E';
  if (exponent < 0) {
    out += '-';
  } else if (alwaysSign) {
    out += '+';
  }
  std::string number = std::to_string(std::abs(exponent));
  if (number.size() < static_cast<std::size_t>(minDigits)) out.append(std::size_t(minDigits) - number.size(), '0');
  out += number;
}

std::string Special(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string FormatGeneral(double value, int precision, int expDigits, const FormatSettings& settings) {
  const DecimalDigits rep = ToDecimal(value, precision, 9999);
  if (rep.digits.empty()) return "0";
  std::string out;
  if (rep.negative) out += '-';
  const long count = static_cast<long>(rep.digits.size());
  if (rep.exponent > precision || rep.exponent < -3) {
    out += rep.digits[0];
    if (count > 1) {
      out += settings.DecimalSeparator;
      out.append(rep.digits, 1);
    }
    AppendExponent(out, rep.exponent - 1, expDigits, false);
    return out;
  }
  if (rep.exponent <= 0) {
    out += '0';
    out += settings.DecimalSeparator;
    out.append(std::size_t(-rep.exponent), '0');
    out += rep.digits;
    return out;
  }
  for (long i = 0; i < rep.exponent; ++i) out += DigitAt(rep.digits, i);
  if (count > rep.exponent) {
    out += settings.DecimalSeparator;
    out.append(rep.digits, std::size_t(rep.exponent));
  }
  return out;
}

std::string FormatExponent(double value, int precision, int expDigits, const FormatSettings& settings) {
  const DecimalDigits rep = ToDecimal(value, precision, 9999);
  std::string out;
  if (rep.negative) out += '-';
  out += DigitAt(rep.digits, 0);
  if (precision > 1) {
    out += settings.DecimalSeparator;
    for (long i = 1; i < precision; ++i) out += DigitAt(rep.digits, i);
  }
  AppendExponent(out, rep.digits.empty() ? 0 : rep.exponent - 1, expDigits, true);
  return out;
}

// Integer part with optional thousands grouping, then `decimals` fraction digits.
std::string FixedBody(const DecimalDigits& rep, int decimals, bool grouped, const FormatSettings& settings) {
  std::string integer;
  if (rep.exponent <= 0) {
    integer = "0";
  } else {
    for (long i = 0; i < rep.exponent; ++i) integer += DigitAt(rep.digits, i);
  }
  std::string out;
  if (grouped && settings.ThousandSeparator != '\0' && integer.size() > 3) {
    const std::size_t first = integer.size() % 3 == 0 ? 3 : integer.size() % 3;
    out.append(integer, 0, first);
    for (std::size_t i = first; i < integer.size(); i += 3) {
      out += settings.ThousandSeparator;
      out.append(integer, i, 3);
    }
  } else {
    out = std::move(integer);
  }
  if (decimals > 0) {
    out += settings.DecimalSeparator;
    for (long i = 0; i < decimals; ++i) out += DigitAt(rep.digits, rep.exponent + i);
  }
  return out;
}

std::string ApplyCurrency(const std::string& body, bool negative, const FormatSettings& settings) {
  const std::string& c = settings.CurrencyString;
  if (!negative) {
    switch (settings.CurrencyFormat) {
      case 1: return body + c;
      case 2: return c + " " + body;
      case 3: return body + " " + c;
      default: return c + body;
    }
  }
  switch (settings.NegCurrFormat) {
    case 1: return "-" + c + body;
    case 2: return c + "-" + body;
    case 3: return c + body + "-";
    case 4: return "(" + body + c + ")";
    case 5: return "-" + body + c;
    case 6: return body + "-" + c;
    case 7: return body + c + "-";
    case 8: return "-" + body + " " + c;
    case 9: return "-" + c + " " + body;
    case 10: return body + " " + c + "-";
    case 11: return c + " " + body + "-";
    case 12: return c + " -" + body;
    case 13: return body + "- " + c;
    case 14: return "(" + c + " " + body + ")";
    case 15: return "(" + body + " " + c + ")";
    default: return "(" + c + body + ")";
  }
}

}  // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const FormatSettings& settings) {
  if (!std::isfinite(value)) return Special(value);
  precision = std::clamp(precision, 1, kMaxPrecision);
  switch (format) {
    case ffGeneral:
      return FormatGeneral(value, precision, std::clamp(digits, 0, 4), settings);
    case ffExponent:
      return FormatExponent(value, precision, std::clamp(digits, 0, 4), settings);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      digits = std::clamp(digits, 0, kMaxPrecision);
      const DecimalDigits rep = ToDecimal(value, precision, digits);
      // Too many integer digits for the precision: the general layout says it honestly.
      if (rep.exponent > precision) return FormatGeneral(value, precision, 0, settings);
      const bool negative = rep.negative && !rep.digits.empty();
      const std::string body = FixedBody(rep, digits, format != ffFixed, settings);
      if (format == ffCurrency) return ApplyCurrency(body, negative, settings);
      return negative ? "-" + body : body;
    }
  }
  return FormatGeneral(value, precision, 0, settings);
}

std::string FloatToStr(double value, const FormatSettings& settings) {
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

std::string CurrToStr(int64_t scaledBy10000, const FormatSettings& settings) {
  const bool negative = scaledBy10000 < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaledBy10000) : static_cast<uint64_t>(scaledBy10000);
  std::string out = negative ? "-" : "";
  out += UIntToStr(magnitude / 10000);
  uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    std::string digits = UIntToStr(fraction);
    digits.insert(0, 4 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    out += settings.DecimalSeparator;
    out += digits;
  }
  return out;
}

}  // namespace quillon
