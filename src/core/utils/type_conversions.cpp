/*
 * Converts Booleans and UTF-16 character codes to short texts and back without keeping state;
 * HexToChar reads its text as two digits, each valued by HexDigit.
 */
#include "core/utils/type_conversions.h"

#include "core/base/convert.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/unicode.h"

namespace quillon {

namespace {

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string BooleanToText(bool value) { return value ? "True" : "False"; }

std::string BooleanToString(bool value) { return BooleanToText(value); }

bool StringToBoolean(std::string_view text) { return UpperAscii(text) == "TRUE"; }

std::string BooleanToPlusMinus(bool value) { return value ? "+" : "-"; }

std::string CharToHex(char16_t c) { return IntToHex(uint32_t{c}, 2); }

char16_t HexToChar(std::string_view text) {
  if (Utf16Length(text) != 2) throw EConvertError("Bad format of HexStr : " + std::string(text));
  const int high = HexDigit(text[0]);
  // The length above counts UTF-16 units, so "4é" passes it with three UTF-8 bytes; the byte count
  // sends it to the digit error.
  const int low = text.size() == 2 ? HexDigit(text[1]) : -1;
  if (high < 0 || low < 0) throw EConvertError("'$" + std::string(text) + "' is not a valid integer value");
  // "4A" gives 4 * 16 + 10 = 74.
  return static_cast<char16_t>(high * 16 + low);
}

}  // namespace quillon
