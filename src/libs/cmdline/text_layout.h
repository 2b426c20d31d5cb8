// Column layout of usage text: widths counted in characters (UTF-8 code points), padding and
// word wrapping at chosen break characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::cmdline {

// Characters in a UTF-8 text.
std::size_t DisplayLength(std::string_view text);

// text followed by blanks up to width characters; a text as wide or wider stays unchanged.
std::string PadRight(std::string_view text, int64_t width);

// Splits text into lines of at most maxColumns characters, breaking after one of
// breakChars. A line ends with the break character it was broken at (a blank there may be
// the one character beyond maxColumns); blanks and tabs at the start of the next line are
// dropped. A word longer than maxColumns is not cut. Line breaks
// already in the text are kept. An empty text gives no line.
std::vector<std::string> WrapText(std::string_view text, int64_t maxColumns, std::string_view breakChars);

std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);

}  // namespace quillon::cmdline
