// The regular expression Text Find / Replace searches with, built from the expanded search
// text and the action's switches, and the shortened texts its description shows.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

struct TTextFindPatternOptions {
  bool RegularExpression = false;  // the text is the pattern as it stands
  bool Wildcards = false;          // "*" and "?" form groups
  bool WholeWords = false;
  bool WholeLines = false;
  bool CaseSensitive = true;
};

// A literal text is escaped (wildcards becoming groups); then whole words ("\b") win over
// whole lines ("^" .. "$"), and "(?i)" leads when case does not matter.
std::string BuildTextFindPattern(std::string_view text, const TTextFindPatternOptions& options);

// The text up to its first CR LF; past ten characters (UTF-16 units), its first eight and "...".
std::string ShortFindText(std::string_view text);

// The replacement template with the whole-match tokens ($0, $&, ${0}, ${&}) made literal, so
// that only the numbered wildcard groups are substituted.
std::string KeepWholeMatchTokensLiteral(std::string_view replacement);

}  // namespace quillon
