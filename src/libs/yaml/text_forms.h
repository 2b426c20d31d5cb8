// The library's fixed text forms of native values: decimal point ".", no thousands
// separator, 15 significant digits for floats, never the C locale. Both the document model
// (building scalars, typed reads) and the writers go through these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::yaml {

// Removes every character up to the blank (control characters included) from both ends.
std::string_view TrimText(std::string_view text);

// Integers as the platform's conversions read them: optional blanks before, an optional sign,
// decimal digits or a "$"/"0x" hexadecimal form (hexadecimal wraps within the type's width).
bool TryTextToInt32(std::string_view text, std::int32_t& value);
bool TryTextToInt64(std::string_view text, std::int64_t& value);
bool TryTextToUInt64(std::string_view text, std::uint64_t& value);
// Raise EConvertError "'%s' is not a valid integer value".
std::int32_t TextToInt32(std::string_view text);
std::int64_t TextToInt64(std::string_view text);

// Decimal floats: optional sign, digits with an optional "." fraction and an optional
// exponent; blanks around are allowed. Out-of-range values fail.
bool TryTextToFloat(std::string_view text, double& value);
double TextToFloat(std::string_view text);  // EConvertError "'%s' is not a valid floating point value"

// The general format with 15 significant digits: "1.5", "0.00001", "1E20", "-2.5E-7", "NAN", "INF".
std::string FloatToText(double value);

// Currency: a 64-bit integer scaled by 10000 (four decimals).
bool TryTextToCurrency(std::string_view text, std::int64_t& scaled);
std::int64_t TextToCurrency(std::string_view text);  // EConvertError as for floats
std::int64_t FloatToCurrency(double value);          // rounded to four decimals, ties to even
std::string CurrencyToText(std::int64_t scaled);     // "12.5", "-3", "0.0001"

inline std::string BoolToText(bool value) { return value ? "true" : "false"; }

}  // namespace quillon::yaml
