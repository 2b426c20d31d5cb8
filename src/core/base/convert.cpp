#include "core/base/convert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/base/exception.h"
#include "core/base/names.h"

namespace quillon {

namespace {

std::string Quoted(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '\'';
  result += text;
  result += '\'';
  return result;
}

// Reads an integer the way the run-time library's Val does: blanks, sign, then decimal digits
// or a hexadecimal prefix. Hexadecimal values may fill every bit of the target width and then
// read as two's complement; decimal values must fit the signed range.
bool ParseInteger(std::string_view text, int bits, int64_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return false;

  const uint64_t widthMask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = unsigned(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = unsigned(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = unsigned(c - 'A' + 10);
    } else {
      return false;
    }
    const unsigned base = hex ? 16 : 10;
    if (magnitude > (widthMask - digit) / base) return false;
    magnitude = magnitude * base + digit;
  }

  if (hex) {
    // Reinterpret in the target width, then apply the sign.
    int64_t v;
    if (bits == 64) {
      v = static_cast<int64_t>(magnitude);
    } else {
      v = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(magnitude)));
    }
    value = negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(v)) : v;
    if (bits == 32) value = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
  }
  const uint64_t limit = uint64_t{1} << (bits - 1);  // |min| of the signed range
  if (negative) {
    if (magnitude > limit) return false;
    value = static_cast<int64_t>(0 - magnitude);
  } else {
    if (magnitude >= limit) return false;
    value = static_cast<int64_t>(magnitude);
  }
  return true;
}

bool SameAscii(std::string_view text, std::string_view word) { return SameText(text, word); }

}  // namespace

std::string IntToStr(int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string UIntToStr(uint64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string IntToHex(uint64_t value, int digits) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  std::string text(buffer, result.ptr);
  for (char& c : text) c = ToUpperAscii(c);
  if (digits > 0 && text.size() < static_cast<std::size_t>(digits)) {
    text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
  }
  return text;
}

std::string IntToHex(uint32_t value, int digits) { return IntToHex(uint64_t{value}, digits); }
std::string IntToHex(int32_t value, int digits) {
  return IntToHex(uint64_t{static_cast<uint32_t>(value)}, digits);
}
std::string IntToHex(int64_t value, int digits) {
  return IntToHex(static_cast<uint64_t>(value), digits);
}

bool TryStrToInt(std::string_view text, int& value) {
  int64_t v;
  if (!ParseInteger(text, 32, v)) return false;
  value = static_cast<int>(v);
  return true;
}

int StrToInt(std::string_view text) {
  int value;
  if (!TryStrToInt(text, value)) throw EConvertError(Quoted(text) + " is not a valid integer value");
  return value;
}

int StrToIntDef(std::string_view text, int fallback) {
  int value;
  return TryStrToInt(text, value) ? value : fallback;
}

bool TryStrToInt64(std::string_view text, int64_t& value) { return ParseInteger(text, 64, value); }

int64_t StrToInt64(std::string_view text) {
  int64_t value;
  if (!TryStrToInt64(text, value)) throw EConvertError(Quoted(text) + " is not a valid integer value");
  return value;
}

int64_t StrToInt64Def(std::string_view text, int64_t fallback) {
  int64_t value;
  return TryStrToInt64(text, value) ? value : fallback;
}

bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& settings) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  std::string_view body = text.substr(begin, end - begin);

  bool negative = false;
  std::string_view unsignedBody = body;
  if (!unsignedBody.empty() && (unsignedBody[0] == '-' || unsignedBody[0] == '+')) {
    negative = unsignedBody[0] == '-';
    unsignedBody.remove_prefix(1);
  }
  if (SameAscii(unsignedBody, "INF")) {
    value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  if (SameAscii(unsignedBody, "NAN")) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }

  // Validate the shape and copy it with "." as the decimal point for from_chars.
  std::string canonical;
  canonical.reserve(body.size());
  if (negative) canonical += '-';
  std::size_t i = 0;
  const std::string_view s = unsignedBody;
  int mantissaDigits = 0;
  int leadingIntegerDigits = 0;  // significant digits before the point, for underflow detection
  bool seenNonZero = false;
  int leadingFractionZeros = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (s[i] != '0') seenNonZero = true;
    if (seenNonZero) ++leadingIntegerDigits;
    canonical += s[i++];
    ++mantissaDigits;
  }
  if (i < s.size() && s[i] == settings.DecimalSeparator) {
    canonical += '.';
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (!seenNonZero) {
        if (s[i] == '0') ++leadingFractionZeros; else seenNonZero = true;
      }
      canonical += s[i++];
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return false;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    canonical += 'e';
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
      expNegative = s[i] == '-';
      canonical += s[i++];
    }
    const std::size_t expStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
      canonical += s[i++];
    }
    if (i == expStart) return false;
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return false;

  double result = 0;
  const auto parsed = std::from_chars(canonical.data(), canonical.data() + canonical.size(), result);
  if (parsed.ec == std::errc::result_out_of_range) {
    // Too small to represent is zero; too large is not a value.
    const long magnitude = (leadingIntegerDigits > 0 ? leadingIntegerDigits : -leadingFractionZeros) + exponent;
    if (!seenNonZero || magnitude < 0) {
      value = negative ? -0.0 : 0.0;
      return true;
    }
    return false;
  }
  if (parsed.ec != std::errc() || parsed.ptr != canonical.data() + canonical.size()) return false;
  value = result;
  return true;
}

double StrToFloat(std::string_view text, const FormatSettings& settings) {
  double value;
  if (!TryStrToFloat(text, value, settings)) {
    throw EConvertError(Quoted(text) + " is not a valid floating point value");
  }
  return value;
}

double StrToFloatDef(std::string_view text, double fallback, const FormatSettings& settings) {
  double value;
  return TryStrToFloat(text, value, settings) ? value : fallback;
}

std::string BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? "True" : "False";
  return value ? "-1" : "0";
}

bool TryStrToBool(std::string_view text, bool& value) {
  double number;
  if (TryStrToFloat(text, number)) {
    value = number != 0;
    return true;
  }
  if (SameAscii(text, "True")) {
    value = true;
    return true;
  }
  if (SameAscii(text, "False")) {
    value = false;
    return true;
  }
  return false;
}

bool StrToBool(std::string_view text) {
  bool value;
  if (!TryStrToBool(text, value)) throw EConvertError(Quoted(text) + " is not a valid boolean value");
  return value;
}

bool StrToBoolDef(std::string_view text, bool fallback) {
  bool value;
  return TryStrToBool(text, value) ? value : fallback;
}

}  // namespace quillon
