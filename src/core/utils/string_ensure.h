// Making sure a text starts or ends with (or without) a given piece: a trailing path
// delimiter, a leading dot of an extension, no trailing slashes.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Suffix and prefix tests here ignore the case of ASCII letters.
// The text with suffix appended unless it already ends with it; empty text becomes suffix.
std::string StrEnsureLast(std::string_view text, std::string_view suffix);
// The text without one trailing copy of suffix.
std::string StrEnsureLastIsnt(std::string_view text, std::string_view suffix);
// The text with prefix put in front unless it already begins with it.
std::string StrEnsureFirst(std::string_view text, std::string_view prefix);

// Appends (prepends) c unless the text is empty or already ends (begins) with it.
void EnsureLastChar(std::string& text, char16_t c);
void EnsureFirstChar(std::string& text, char16_t c);
// Removes every trailing c; a text made only of c becomes empty.
void EnsureLastCharNot(std::string& text, char16_t c);
// Removes every leading c but never the last character: a text made only of c keeps one.
void EnsureFirstCharNot(std::string& text, char16_t c);

// Replaces every c by replacement.
void FastReplaceChar(std::string& text, char16_t c, char16_t replacement);

}  // namespace quillon
