/*
 * Converts integers, floats and scaled currency to and from text without consulting the locale.
 * The Try functions report failure by returning false; their TextTo counterparts call them and
 * raise EConvertError with the text. Integer reads share ParseInteger, which yields a sign and an
 * unsigned magnitude that the caller fits to its own width. Currency reads go through the float
 * parser, then scale by 10000 and round.
 */
#include "libs/yaml/text_forms.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/base/exception.h"
#include "core/base/names.h"

namespace quillon::yaml {

// The result points into the caller's text and lives no longer than it. The unsigned cast keeps
// bytes from 0x80 up, as in UTF-8 letters, from counting as negative and being trimmed.
std::string_view TrimText(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses the common integer grammar into a magnitude; `bits` bounds hexadecimal digits.
// Decimal magnitudes are checked against `limit` (the largest accepted magnitude for the sign).
bool ParseInteger(std::string_view text, int bits, bool allowSign, bool& negative, std::uint64_t& magnitude,
                  bool& hex) {
  // Only blanks in front are skipped: " 12" parses, but "12 " stops at the last blank and fails.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  negative = false;
  if (allowSign && i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Empty text, a lone sign and a bare "$" or "0x" end here.
  if (i >= text.size()) return false;
  magnitude = 0;
  if (hex) {
    const std::size_t digits = text.size() - i;
    // Leading zeros count as digits, so at 32 bits "$000000001" fails despite its small value. The
    // cap also keeps the accumulation below from overflowing 64 bits.
    if (digits > static_cast<std::size_t>(bits / 4)) return false;
    for (; i < text.size(); ++i) {
      const int v = HexValue(text[i]);
      if (v < 0) return false;
      magnitude = magnitude * 16 + static_cast<unsigned>(v);
    }
    return true;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    const unsigned digit = static_cast<unsigned>(c - '0');
    // Tests before multiplying, since unsigned overflow would wrap unnoticed. With magnitude
    // 1844674407370955161 a digit 5 passes and reaches the 64-bit maximum, while a digit 6 lowers
    // the bound to 1844674407370955160 and fails.
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  return true;
}

[[noreturn]] void RaiseInteger(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

[[noreturn]] void RaiseFloat(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

}  // namespace

bool TryTextToInt32(std::string_view text, std::int32_t& value) {
  bool negative, hex;
  std::uint64_t magnitude;
  if (!ParseInteger(text, 32, true, negative, magnitude, hex)) return false;
  // Hexadecimal is taken as a bit pattern, not a range-checked number: "$FFFFFFFF" and "-$1" both
  // give -1. Subtracting as unsigned keeps the negation well defined.
  if (hex) {
    const auto bits = static_cast<std::uint32_t>(magnitude);
    value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return false;
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude));
  return true;
}

bool TryTextToInt64(std::string_view text, std::int64_t& value) {
  bool negative, hex;
  std::uint64_t magnitude;
  if (!ParseInteger(text, 64, true, negative, magnitude, hex)) return false;
  // Sixteen hexadecimal digits fill the type exactly, so only decimal needs the range test.
  if (!hex && magnitude > (negative ? 9223372036854775808ull : 9223372036854775807ull)) return false;
  // Unsigned subtraction handles -9223372036854775808, whose magnitude has no signed 64-bit form.
  value = static_cast<std::int64_t>(negative ? 0ull - magnitude : magnitude);
  return true;
}

// A sign is refused, even "+". The parser writes straight into value, so use it only after
// success: "12x" fails and leaves 12.
bool TryTextToUInt64(std::string_view text, std::uint64_t& value) {
  bool negative, hex;
  if (!ParseInteger(text, 64, false, negative, value, hex)) return false;
  return true;
}

std::int32_t TextToInt32(std::string_view text) {
  std::int32_t value;
  if (!TryTextToInt32(text, value)) RaiseInteger(text);
  return value;
}

std::int64_t TextToInt64(std::string_view text) {
  std::int64_t value;
  if (!TryTextToInt64(text, value)) RaiseInteger(text);
  return value;
}

bool TryTextToFloat(std::string_view text, double& value) {
  std::string_view t = TrimText(text);
  // The texts FloatToText gives non-finite values read back.
  if (SameText(t, "NAN")) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (SameText(t, "INF") || SameText(t, "+INF")) {
    value = std::numeric_limits<double>::infinity();
    return true;
  }
  if (SameText(t, "-INF")) {
    value = -std::numeric_limits<double>::infinity();
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  const std::size_t mantissaStart = i;
  std::size_t digits = 0;
  // Where the first significant digit stands relative to the decimal point, to tell an
  // overflow from an underflow when the value is out of range.
  long magnitude = 0;
  bool significant = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    significant = significant || t[i] != '0';
    if (significant) ++magnitude;
    ++i, ++digits;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      if (!significant) {
        if (t[i] != '0') significant = true; else --magnitude;
      }
      ++i, ++digits;
    }
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
    std::size_t expDigits = 0;
    long exponent = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      // Stops growing from 100000 on so that a long exponent cannot overflow; the remaining digits
      // are still consumed.
      if (exponent < 100000) exponent = exponent * 10 + (t[i] - '0');
      ++i, ++expDigits;
    }
    if (expDigits == 0) return false;
    // "1.5e400" had a count of 1 and ends at 401, an overflow; "0.005e-400" had -2 and ends at
    // -402, an underflow.
    magnitude += negativeExponent ? -exponent : exponent;
  }
  if (i != t.size()) return false;
  // from_chars takes neither a leading "+" nor a bare trailing "."; both are fine here.
  std::string number(t.substr(mantissaStart));
  double parsed = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  if (error == std::errc::result_out_of_range) {
    // Underflow to zero is harmless; overflow is not a value.
    if (magnitude > 0) return false;
    parsed = 0;
  } else if (error != std::errc() || end != number.data() + number.size()) {
    return false;
  }
  // The sign was cut off before parsing and returns here, so "-0" and negative underflow give
  // negative zero.
  value = negative ? -parsed : parsed;
  return true;
}

double TextToFloat(std::string_view text) {
  double value;
  if (!TryTextToFloat(text, value)) RaiseFloat(text);
  return value;
}

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // Fifteen significant digits in scientific form, then laid out as fixed or scientific.
  char buffer[64];
  // Fourteen decimals plus the leading digit make fifteen. Rounding happens here, so the exponent
  // read below is the rounded one: 999999999999999.9 becomes "1E15".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  const std::size_t ePos = sci.find('e');
  int exponent = 0;
  // from_chars does not accept "+", so "e+03" is read from after the sign and "e-07" from the sign
  // itself.
  std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  std::string digits;
  for (char c : sci.substr(0, ePos)) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  // Fixed layout covers exponents -5 to 14: 0.00001 stays fixed, 0.000001 becomes "1E-6", and 1e15
  // becomes "1E15".
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    // For 1234.5 the digits are "12345" and the exponent is 3, so four digits go before the point.
    // For 1200 the digits "12" get two zeros appended.
    const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, intDigits);
      out += '.';
      out.append(digits, intDigits);
    }
  }
  return out;
}

std::int64_t FloatToCurrency(double value) {
  const double scaled = std::nearbyint(value * 10000.0);
  // Written as a negated test so that NaN, which fails both comparisons, is refused. The upper
  // bound is 2 to the 63rd, one past the largest result, hence the strict "<".
  if (!(scaled >= -9.2233720368547758e18 && scaled < 9.2233720368547758e18))
    throw EConvertError(FloatToText(value) + " is not a valid currency value");
  return static_cast<std::int64_t>(scaled);
}

bool TryTextToCurrency(std::string_view text, std::int64_t& scaled) {
  double value;
  if (!TryTextToFloat(text, value)) return false;
  const double s = std::nearbyint(value * 10000.0);
  if (!(s >= -9.2233720368547758e18 && s < 9.2233720368547758e18)) return false;
  scaled = static_cast<std::int64_t>(s);
  return true;
}

std::int64_t TextToCurrency(std::string_view text) {
  std::int64_t scaled;
  if (!TryTextToCurrency(text, scaled)) RaiseFloat(text);
  return scaled;
}

std::string CurrencyToText(std::int64_t scaled) {
  const bool negative = scaled < 0;
  const std::uint64_t magnitude = negative ? 0ull - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  // The sign is kept apart because -5000 has a whole part of 0 and must still print "-0.5".
  std::string out = negative ? "-" : "";
  out += std::to_string(magnitude / 10000);
  std::uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    std::string f = std::to_string(fraction);
    // Padding restores the leading zeros that to_string leaves out: 5 becomes "0005", giving
    // "0.0005". A non-zero fraction guarantees that the trimming loop stops.
    f.insert(0, 4 - f.size(), '0');
    while (f.back() == '0') f.pop_back();
    out += '.';
    out += f;
  }
  return out;
}

}  // namespace quillon::yaml
