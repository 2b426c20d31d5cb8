// Booleans and characters to and from the texts that settings, logs and command lines use.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// "True" or "False".
std::string BooleanToText(bool value);
std::string BooleanToString(bool value);
// True exactly when the text, upper-cased, is "TRUE": " True" and "yes" are false.
bool StringToBoolean(std::string_view text);
// "+" or "-".
std::string BooleanToPlusMinus(bool value);

// The character's code in upper-case hexadecimal, at least 2 digits.
std::string CharToHex(char16_t c);
// The character whose code the 2-character hexadecimal text gives. Another length raises
// EConvertError "Bad format of HexStr : <text>"; other than hexadecimal digits raise
// EConvertError "'$<text>' is not a valid integer value".
char16_t HexToChar(std::string_view text);

}  // namespace quillon
