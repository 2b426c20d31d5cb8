// The lines of a text as the text actions and the iterators see them: a line ends at CR LF, a
// lone CR or a lone LF, and a break at the very end starts no further line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Views into text; an empty text has no lines.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// The lines joined by LF, with no break after the last.
std::string JoinTextLines(const std::vector<std::string>& lines);

// Removes one line break (of any kind) from the end of text.
void DropFinalLineBreak(std::string& text);

// Every line break of text replaced by with.
std::string ReplaceLineBreaks(std::string_view text, std::string_view with);

}  // namespace quillon
