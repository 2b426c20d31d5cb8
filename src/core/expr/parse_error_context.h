// The snippet that shows users where a parse error lies: the previous and the current token with
// some text around them, the place between them marked with "‸".
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Offsets are 1-based byte offsets into source, each end just after its token; a start below 1
// means there is no such token. Both tokens are shown whole, and whatever of 50 characters
// (UTF-16 units) they leave is split between the text before the previous token and the text
// after the current one. Only a token of more than 4,096 units is cut, to the end nearest the
// caret. Characters are never cut in half.
std::string ParseErrorContext(std::string_view source, int prevStart, int prevEnd, int curStart, int curEnd);

// A token's text as an error message quotes it: texts longer than about 80 characters are cut
// and end in "...", so a 50 MB line does not become a 50 MB message.
std::string ParseErrorExcerpt(std::string_view text);

}  // namespace quillon
