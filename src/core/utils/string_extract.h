// Cutting pieces out of texts around marker characters and marker texts: the name before a
// "=", the folder before the last "\", the text between brackets.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// The text before (after) the n-th occurrence of c; empty when there are fewer occurrences
// (and, for StrAfterChar, when that occurrence is the last character). An occurrence below 1
// or a null character raises Exception.
std::string StrBeforeChar(std::string_view text, char16_t c, int occurrence = 1);
std::string StrAfterChar(std::string_view text, char16_t c, int occurrence = 1);

// The text before (after) the last occurrence of c that is not the final character; empty
// when there is none. "a\b\" gives "a" and "b\".
std::string StrBeforeLastChar(std::string_view text, char16_t c);
std::string StrAfterLastChar(std::string_view text, char16_t c);

// The text between the n-th start marker and the m-th end marker after it. A start occurrence
// of 0 means the start of the text (empty result when the text begins with the start marker);
// an end occurrence of 0 or too few occurrences give empty text. Markers are found one
// character at a time, so text markers may overlap. Occurrences below 0 and empty or null
// markers raise Exception.
std::string StrBetweenChar(std::string_view text, char16_t before, int beforeOccurrence, char16_t after,
                           int afterOccurrence);
std::string StrBetween(std::string_view text, std::string_view before, std::string_view after,
                       int beforeOccurrence, int afterOccurrence);

// The text between the first start marker and the first end marker after it; empty when
// either is missing. ignoreCase folds the ASCII letters of the markers only for finding them.
std::string StrBetween(std::string_view text, std::string_view before, std::string_view after,
                       bool ignoreCase = false);

// Cuts a head off text: of its first `length` characters, everything up to and including the
// last c among them (all of them when c is not among them). The rest stays in text. A
// character is never cut in two, and the head of a non-empty text is never empty: a length
// below 1 counts as 1, and a surrogate pair that does not fit is taken whole.
std::string SplitLongString(std::string& text, char16_t c, int length);

}  // namespace quillon
