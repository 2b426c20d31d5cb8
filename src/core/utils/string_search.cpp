/*
 * Searches UTF-8 texts by byte and converts the hits into UTF-16 positions. FindFrom serves the
 * forward searches and FindBack the backward ones; both answer 0 for an empty needle or no match.
 * The variants that ignore case fold both texts with UpperAscii and use the same two helpers, so
 * letters outside ASCII must match exactly.
 */
#include "core/utils/string_search.h"

#include <algorithm>
#include <string>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/utils/string_chars.h"

namespace quillon {

namespace {

// Finds sub at or after the 1-based position start. A start inside a surrogate pair maps to
// the pair's first unit, where no match may begin that lies before start.
int FindFrom(std::string_view text, std::string_view sub, int start) {
  if (sub.empty()) return 0;
  std::size_t from = PositionToBytes(text, start);
  for (;;) {
    const std::size_t found = text.find(sub, from);
    if (found == std::string_view::npos) return 0;
    const int position = static_cast<int>(BytesToPosition(text, found));
    if (position >= start) return position;
    // Reached only when the hit lies before start. For two emoji, a search for that emoji from
    // position 2 first hits position 1, then goes on from byte 1 and returns 3.
    from = found + 1;
  }
}

int FindBack(std::string_view text, std::string_view sub, int lowest) {
  if (sub.empty()) return 0;
  const std::size_t found = text.rfind(sub);
  if (found == std::string_view::npos) return 0;
  const int position = static_cast<int>(BytesToPosition(text, found));
  // One search is enough: if the last occurrence lies before lowest, the earlier ones do too.
  return position >= std::max(lowest, 1) ? position : 0;
}

}  // namespace

int StrCountSubStr(std::string_view text, std::string_view sub) {
  if (text.empty() || sub.empty()) return 0;
  int count = 0;
  // Skipping the whole match keeps occurrences from overlapping: "aaaa" holds "aa" twice.
  for (std::size_t at = text.find(sub); at != std::string_view::npos; at = text.find(sub, at + sub.size())) {
    ++count;
  }
  return count;
}

int StrOccurencesChar(std::string_view text, char16_t c) { return StrCountSubStr(text, CharToUtf8(c)); }

int StrPosChar(std::string_view text, char16_t c, int occurrence) {
  if (occurrence < 1) throw Exception("Occurance for StrOccurancePos can not be less than 1");
  if (c == 0) throw Exception("Char for StrOccurance can not be blank");
  const std::string needle = CharToUtf8(c);
  std::size_t at = std::string_view::npos;
  std::size_t from = 0;
  for (int n = 0; n < occurrence; ++n) {
    at = text.find(needle, from);
    // Too few occurrences give -1 here, not the 0 of the other searches, so callers must not mix
    // up the two tests.
    if (at == std::string_view::npos) return -1;
    from = at + needle.size();
  }
  return static_cast<int>(BytesToPosition(text, at)) + 1;
}

int FastPos(std::string_view text, std::string_view sub, int start) { return FindFrom(text, sub, start); }

int FastPosNoCase(std::string_view text, std::string_view sub, int start) {
  // Upper-casing ASCII letters keeps every byte where it was, so positions carry over.
  return FindFrom(UpperAscii(text), UpperAscii(sub), start);
}

int FastPosBack(std::string_view text, std::string_view sub, int lowest) { return FindBack(text, sub, lowest); }

// Takes sub before text, the reverse of the functions it calls. In a backward search start is the
// lowest position accepted, not the place where searching begins.
int SmartPos(std::string_view sub, std::string_view text, bool caseSensitive, int start, bool forward) {
  if (forward) return caseSensitive ? FastPos(text, sub, start) : FastPosNoCase(text, sub, start);
  if (caseSensitive) return FastPosBack(text, sub, start);
  return FastPosBack(UpperAscii(text), UpperAscii(sub), start);
}

int FastCharPos3(std::string_view text, char16_t c1, char16_t c2, char16_t c3, int start) {
  int best = 0;
  for (char16_t c : {c1, c2, c3}) {
    const int position = FindFrom(text, CharToUtf8(c), start);
    // Zero means not found and must not win as the smallest: for ',', ';' and '!' in "a;b,c" the
    // positions are 4, 2 and 0, and the result is 2.
    if (position != 0 && (best == 0 || position < best)) best = position;
  }
  return best;
}

}  // namespace quillon
