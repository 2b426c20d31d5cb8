// Quoting and filling texts: how the engine quotes executables and arguments on command
// lines, and pads columns to a width.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// A text of 3 or more characters whose first and last characters are the same double or
// single quote, without them; any other text unchanged (two quotes alone stay).
std::string StripQuotes(std::string_view text);

// StripQuotes, then single (double) quotes around the text: always, or with onlyWhenNeeded
// only when it holds a blank.
std::string QuoteString(std::string_view text, bool onlyWhenNeeded = false);
std::string DoubleQuoteString(std::string_view text, bool onlyWhenNeeded = false);

// Adds c in front (left) or behind until the text is length characters long; a longer
// text stays as it is.
std::string PadString(std::string_view text, int length, bool left = false, char16_t c = u' ');
std::string SpaceString(int count);

}  // namespace quillon
