// The line-break handling the iterators share: CR LF, a lone CR and a lone LF each end a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The lines of text; a final line break adds no empty line and an empty text has none.
std::vector<std::string> SplitLines(std::string_view text);
// Removes one line break (of any kind) from the end of text.
void DropFinalLineBreak(std::string& text);
// Every line break of text replaced by with.
std::string ReplaceLineBreaks(std::string_view text, std::string_view with);
// Every occurrence of what, left to right without overlapping, replaced by with.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with);

}  // namespace quillon
