#include "core/utils/file_mask.h"

#include <algorithm>

namespace quillon {
namespace {

// Length of the UTF-8 sequence that starts with byte b (1 for stray continuation bytes).
size_t SequenceLength(unsigned char b) {
  if (b >= 0xF0 && b < 0xF8) return 4;
  if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
  if (b >= 0xC0) return 2;
  return 1;
}

size_t CharLength(std::string_view s, size_t at) { return std::min(SequenceLength(s[at]), s.size() - at); }

char32_t DecodeAt(std::string_view s, size_t at, size_t length) {
  const auto b = static_cast<unsigned char>(s[at]);
  if (length == 1) return b;
  char32_t c = b & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  return c;
}

// The index just past the "]" that closes the set opening at mask[open]; npos when none does.
size_t SetEnd(std::string_view mask, size_t open) {
  const size_t close = mask.find(']', open + 1);
  return close == std::string_view::npos ? close : close + 1;
}

bool InSet(std::string_view set, char32_t c) {
  bool negate = false;
  size_t i = 0;
  if (!set.empty() && set[0] == '!') {
    negate = true;
    i = 1;
  }
  bool found = false;
  while (i < set.size()) {
    const size_t len = CharLength(set, i);
    const char32_t low = DecodeAt(set, i, len);
    i += len;
    char32_t high = low;
    if (i + 1 < set.size() && set[i] == '-') {
      const size_t hlen = CharLength(set, i + 1);
      high = DecodeAt(set, i + 1, hlen);
      i += 1 + hlen;
    }
    if (c >= low && c <= high) found = true;
  }
  return found != negate;
}

bool IsRestEmptyMatch(std::string_view rest) {
  size_t m = 0;
  while (m < rest.size() && rest[m] == '*') ++m;
  rest.remove_prefix(m);
  if (rest.empty()) return true;
  // A trailing ".*" stands for "any extension, or none".
  if (rest[0] != '.') return false;
  rest.remove_prefix(1);
  return !rest.empty() && rest.find_first_not_of('*') == std::string_view::npos;
}

bool Match(std::string_view name, std::string_view mask, bool sets) {
  size_t n = 0, m = 0;
  size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size()) {
      const char c = mask[m];
      if (c == '*') {
        starMask = ++m;
        starName = n;
        continue;
      }
      if (c == '?') {
        n += CharLength(name, n);
        ++m;
        continue;
      }
      if (c == '[' && sets) {
        const size_t end = SetEnd(mask, m);
        const size_t len = CharLength(name, n);
        if (InSet(mask.substr(m + 1, end - m - 2), DecodeAt(name, n, len))) {
          n += len;
          m = end;
          continue;
        }
      } else if (c == name[n]) {
        ++n;
        ++m;
        continue;
      }
    }
    if (starMask == std::string_view::npos) return false;
    starName += CharLength(name, starName);
    n = starName;
    m = starMask;
  }
  return IsRestEmptyMatch(mask.substr(m));
}

}  // namespace

bool MatchesIncludeMask(std::string_view name, std::string_view mask) {
  if (mask == "*" || mask == "*.*") return true;
  return Match(name, mask, false);
}

bool MatchesExcludeMask(std::string_view name, std::string_view mask) { return Match(name, mask, true); }

bool ExcludeMaskIsReadable(std::string_view mask) {
  for (size_t m = 0; m < mask.size(); ++m) {
    if (mask[m] != '[') continue;
    const size_t end = SetEnd(mask, m);
    if (end == std::string_view::npos) return false;
    m = end - 1;
  }
  return true;
}

}  // namespace quillon
