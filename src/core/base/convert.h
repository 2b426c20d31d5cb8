// Conversions between numbers, Booleans and their text, with the run-time library's rules
// (hexadecimal "$FF"/"0x1F" integers, 15-digit general floats). No locale is ever consulted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/format_settings.h"

namespace quillon {

// Integers ------------------------------------------------------------------------------

std::string IntToStr(int64_t value);
std::string UIntToStr(uint64_t value);

// Upper-case hexadecimal, at least `digits` digits. Negative values show their two's
// complement in the width of their type (8 digits for 32 bits, 16 for 64 bits).
std::string IntToHex(int32_t value, int digits);
std::string IntToHex(int64_t value, int digits);
std::string IntToHex(uint32_t value, int digits);
std::string IntToHex(uint64_t value, int digits);

// Decimal or hexadecimal ("$FF", "0x1F", "x1F") with leading blanks and a sign; nothing may
// follow the number. Hexadecimal texts may use every bit ("$FFFFFFFF" is -1 as a 32-bit value).
// Failures raise EConvertError "'<text>' is not a valid integer value".
int StrToInt(std::string_view text);
bool TryStrToInt(std::string_view text, int& value);
int StrToIntDef(std::string_view text, int fallback);
int64_t StrToInt64(std::string_view text);
bool TryStrToInt64(std::string_view text, int64_t& value);
int64_t StrToInt64Def(std::string_view text, int64_t fallback);

// Floating point ------------------------------------------------------------------------

enum TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// General format with 15 significant digits: "0.1", "1E20", "1.5E-7", "NAN", "INF", "-INF".
std::string FloatToStr(double value, const FormatSettings& settings = DefaultFormatSettings());

// precision: significant digits (1 to 18). digits: for ffGeneral and ffExponent the least
// number of exponent digits (0 to 4), otherwise the number of decimals (0 to 18).
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const FormatSettings& settings = DefaultFormatSettings());

// A currency amount held as a 64-bit integer scaled by 10,000, in general format ("1.5").
std::string CurrToStr(int64_t scaledBy10000, const FormatSettings& settings = DefaultFormatSettings());

// Blanks around the number, a sign, digits with the settings' decimal separator, an
// exponent; also "INF" and "NAN". Failures raise EConvertError
// "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view text, const FormatSettings& settings = DefaultFormatSettings());
bool TryStrToFloat(std::string_view text, double& value,
                   const FormatSettings& settings = DefaultFormatSettings());
double StrToFloatDef(std::string_view text, double fallback,
                     const FormatSettings& settings = DefaultFormatSettings());

// Booleans ------------------------------------------------------------------------------

// "-1"/"0", or "True"/"False" when useBoolStrs is set.
std::string BoolToStr(bool value, bool useBoolStrs = false);

// "True"/"False" in any case, or a number where 0 is false. Failures raise EConvertError
// "'<text>' is not a valid boolean value".
bool StrToBool(std::string_view text);
bool TryStrToBool(std::string_view text, bool& value);
bool StrToBoolDef(std::string_view text, bool fallback);

}  // namespace quillon
