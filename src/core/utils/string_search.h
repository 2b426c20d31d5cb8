// Counting and finding in texts. Positions are 1-based and count UTF-16 code units; a
// character is one UTF-16 code unit. Searches respect case unless they say otherwise, and
// ignoring case folds only the ASCII letters.
#pragma once

#include <string_view>

namespace quillon {

// Non-overlapping occurrences, left to right; 0 for an empty text or substring.
int StrCountSubStr(std::string_view text, std::string_view sub);
int StrOccurencesChar(std::string_view text, char16_t c);

// The position just after the n-th occurrence of c, or -1 when there are fewer. An occurrence
// below 1 or a null character raises Exception.
int StrPosChar(std::string_view text, char16_t c, int occurrence);

// The position of sub at or after start; 0 when it does not occur (or sub is empty).
int FastPos(std::string_view text, std::string_view sub, int start = 1);
int FastPosNoCase(std::string_view text, std::string_view sub, int start = 1);
// The highest position not below lowest (below 2 means 1) at which sub occurs; 0 when none.
int FastPosBack(std::string_view text, std::string_view sub, int lowest = 1);

// One of the above by direction and case: forward FastPos or FastPosNoCase, backward
// FastPosBack (ignoring case over texts whose ASCII letters are upper-cased), with start
// as the lowest position.
int SmartPos(std::string_view sub, std::string_view text, bool caseSensitive = true, int start = 1,
             bool forward = true);

// The smallest position at or after start that holds c1, c2 or c3; 0 when none does.
int FastCharPos3(std::string_view text, char16_t c1, char16_t c2, char16_t c3, int start = 1);

}  // namespace quillon
