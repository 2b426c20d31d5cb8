// Questions about a text's shape and content: does it hold white space, several lines, a
// Boolean, a number, a single character.
#pragma once

#include <string_view>

namespace quillon {

// True when the text holds a tab, LF, CR or blank.
bool DoesStringHaveWhitespace(std::string_view text);
// True when the text holds an LF that is not its last character; a lone CR does not count.
bool IsStringMultiline(std::string_view text);

// True when the engine's conversion of the text succeeds: a Boolean ("True", "False" in any
// case, or a number), a floating-point number with the default format settings, a 32-bit
// integer (decimal or hexadecimal).
bool StrIsBool(std::string_view text);
bool StrIsFloat(std::string_view text);
bool StrIsInt(std::string_view text);
// True when the text is exactly one character (one UTF-16 code unit) long.
bool StrIsChr(std::string_view text);

}  // namespace quillon
