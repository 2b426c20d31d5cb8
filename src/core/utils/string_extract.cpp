/*
 * Cuts pieces out of a text by locating markers as byte offsets in the UTF-8 data. Character
 * markers are first turned into their UTF-8 bytes, so character and text markers share
 * NthOccurrence and Between. The public functions with occurrence numbers check their arguments
 * and throw before they search, while a marker that is not found just gives an empty result.
 * SplitLongString differs from the rest in that it also shortens the caller's text.
 */
#include "core/utils/string_extract.h"

#include <limits>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/utils/string_chars.h"

namespace quillon {

namespace {

// Byte offset of the n-th (n >= 1) occurrence of needle, advancing one character at a
// time so that occurrences may overlap; npos when there are fewer.
std::size_t NthOccurrence(std::string_view text, std::string_view needle, int n, std::size_t from = 0) {
  // Stays npos when n is below 1, as the loop then does not run.
  std::size_t at = std::string_view::npos;
  for (int i = 0; i < n; ++i) {
    at = text.find(needle, from);
    if (at == std::string_view::npos) return at;
    // Moving on by one byte instead of the needle's length lets matches overlap: in "aaa" the
    // second "aa" is found at offset 1.
    from = at + 1;
  }
  return at;
}

// For the second "[" and the first "]" in "a[b][c]", the start marker is at 4, start becomes 5,
// the end marker is found at 6 and the result is "c".
std::string Between(std::string_view text, std::string_view before, int beforeOccurrence, std::string_view after,
                    int afterOccurrence) {
  if (text.empty()) return {};
  std::size_t start = 0;
  if (beforeOccurrence == 0) {
    if (text.starts_with(before)) return {};
  } else {
    const std::size_t at = NthOccurrence(text, before, beforeOccurrence);
    if (at == std::string_view::npos) return {};
    start = at + before.size();
  }
  if (afterOccurrence == 0) return {};
  // Counting end markers from start, behind the start marker, allows both markers to be the same:
  // "|a|" gives "a".
  const std::size_t end = NthOccurrence(text, after, afterOccurrence, start);
  if (end == std::string_view::npos) return {};
  return std::string(text.substr(start, end - start));
}

}  // namespace

std::string StrBeforeChar(std::string_view text, char16_t c, int occurrence) {
  if (occurrence < 1) throw Exception("Occurance for StrBefore can not be less than 1");
  if (c == 0) throw Exception("Before for StrBefore can not be blank");
  const std::size_t at = NthOccurrence(text, CharToUtf8(c), occurrence);
  return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string StrAfterChar(std::string_view text, char16_t c, int occurrence) {
  if (occurrence < 1) throw Exception("Occurance for StrAfter can not be less than 1");
  if (c == 0) throw Exception("After for StrAfter can not be blank");
  const std::string needle = CharToUtf8(c);
  const std::size_t at = NthOccurrence(text, needle, occurrence);
  // When the marker ends the text the offset equals text.size(), which substr accepts and answers
  // with an empty string.
  return at == std::string_view::npos ? std::string() : std::string(text.substr(at + needle.size()));
}

std::string StrBeforeLastChar(std::string_view text, char16_t c) {
  const std::string needle = CharToUtf8(c);
  // Such a text has no room for the marker plus another character; leaving here also keeps size()
  // - 1 below from wrapping on an empty text.
  if (text.size() <= needle.size()) return {};
  // Occurrences that end the text do not count.
  const std::size_t at = text.substr(0, text.size() - 1).rfind(needle);
  return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string StrAfterLastChar(std::string_view text, char16_t c) {
  const std::string needle = CharToUtf8(c);
  if (text.size() <= needle.size()) return {};
  // Dropping a single byte is enough for a multi-byte marker too: a copy at the very end is then
  // incomplete and cannot match.
  const std::size_t at = text.substr(0, text.size() - 1).rfind(needle);
  return at == std::string_view::npos ? std::string() : std::string(text.substr(at + needle.size()));
}

std::string StrBetweenChar(std::string_view text, char16_t before, int beforeOccurrence, char16_t after,
                           int afterOccurrence) {
  if (beforeOccurrence < 0) throw Exception("BeforeOccurance for StrBetweenChar can not be less than 0");
  if (before == 0) throw Exception("Before for StrBetweenChar can not be blank");
  if (afterOccurrence < 0) throw Exception("AfterOccurance for StrBetweenChar can not be less than 0");
  if (after == 0) throw Exception("After for StrBetweenChar can not be blank");
  return Between(text, CharToUtf8(before), beforeOccurrence, CharToUtf8(after), afterOccurrence);
}

std::string StrBetween(std::string_view text, std::string_view before, std::string_view after,
                       int beforeOccurrence, int afterOccurrence) {
  if (beforeOccurrence < 0) throw Exception("BeforeOccurance for StrBetween can not be less than 0");
  if (before.empty()) throw Exception("Before for StrBetween can not be blank");
  if (afterOccurrence < 0) throw Exception("AfterOccurance for StrBetween can not be less than 0");
  if (after.empty()) throw Exception("After for StrBetween can not be blank");
  return Between(text, before, beforeOccurrence, after, afterOccurrence);
}

// Unlike the overload with occurrence numbers, this one answers an empty marker with an empty
// result instead of an exception.
std::string StrBetween(std::string_view text, std::string_view before, std::string_view after, bool ignoreCase) {
  if (before.empty() || after.empty()) return {};
  std::string folded;
  std::string_view haystack = text;
  // Declared outside the block because before and after become views into these strings and are
  // used until the end of the function.
  std::string foldedBefore, foldedAfter;
  if (ignoreCase) {
    // Folding ASCII letters keeps every byte in place, so offsets apply to the original.
    folded = UpperAscii(text);
    haystack = folded;
    foldedBefore = UpperAscii(before);
    foldedAfter = UpperAscii(after);
    before = foldedBefore;
    after = foldedAfter;
  }
  const std::size_t at = haystack.find(before);
  if (at == std::string_view::npos) return {};
  const std::size_t start = at + before.size();
  const std::size_t end = haystack.find(after, start);
  if (end == std::string_view::npos) return {};
  // Cut from the original text, not from haystack, so the result keeps its own letter case.
  return std::string(text.substr(start, end - start));
}

// With "ab cd ef", a blank and length 4, end is 5 and the head is "ab c". Its last blank is at
// offset 2, so cut is 3: "ab " is returned and "cd ef" stays in text. The marker goes with the
// head, so joining the returned pieces gives back the whole text.
std::string SplitLongString(std::string& text, char16_t c, int length) {
  if (text.empty()) return {};
  // Callers cut heads until the text is empty, so a head is never empty: a length below 1
  // counts as 1, and a length that ends inside the first character's surrogate pair takes the
  // whole character.
  const int end = length < 1 ? 2 : (length == std::numeric_limits<int>::max() ? length : length + 1);
  std::size_t headBytes = PositionToBytes(text, end);
  // As end is at least 2, zero bytes mean that it fell inside a surrogate pair opening the text;
  // index 2 lies just behind that pair.
  if (headBytes == 0) headBytes = Utf16IndexToByteOffset(text, 2);
  const std::string_view head = std::string_view(text).substr(0, headBytes);
  const std::string needle = CharToUtf8(c);
  const std::size_t at = head.rfind(needle);
  const std::size_t cut = at == std::string_view::npos ? headBytes : at + needle.size();
  std::string result = text.substr(0, cut);
  text.erase(0, cut);
  return result;
}

}  // namespace quillon
