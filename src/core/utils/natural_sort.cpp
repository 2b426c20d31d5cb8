#include "core/utils/natural_sort.h"

#include <cstdint>
#include <cstring>

#include "core/base/unicode.h"

namespace quillon {

namespace {

using Byte = unsigned char;

inline bool IsDigit(Byte c) { return static_cast<unsigned>(c - '0') < 10u; }
inline bool IsContinuation(Byte c) { return (c & 0xC0) == 0x80; }

// Sort key of one character and its length in bytes. Keys order characters by their UTF-16
// code units: a BMP character's unit in the high half; a supplementary one's high and low
// surrogates. ASCII letters fold to upper case. A byte of an ill-formed sequence keys as
// U+FFFD followed by the byte, so distinct bad names still have a fixed order.
struct CharKey {
  uint32_t key;
  unsigned length;
};

inline CharKey KeyAt(const Byte* p, std::size_t n) {
  const Byte lead = p[0];
  if (lead < 0x80) {
    const Byte folded = (lead >= 'a' && lead <= 'z') ? Byte(lead - 32) : lead;
    return {uint32_t{folded} << 16, 1};
  }
  const Utf8Decoded d = DecodeUtf8(p, n);
  if (!d.valid) return {(0xFFFDu << 16) | lead, 1};
  const uint32_t cp = d.codePoint;
  if (cp < 0x10000) return {cp << 16, d.length};
  const uint32_t v = cp - 0x10000;
  return {((0xD800 + (v >> 10)) << 16) | (0xDC00 + (v & 0x3FF)), d.length};
}

// A text ends at its size or at a null character.
struct Text {
  const Byte* p;
  std::size_t n;
  std::size_t i;
  bool AtEnd() const { return i >= n || p[i] == 0; }
  bool RunEnds() const { return AtEnd() || IsDigit(p[i]); }  // end of a run of non-digits
};

// Compares the runs of non-digits that start (or go on) at both positions, up to their ends.
int CompareOtherRuns(Text& a, Text& b) {
  for (;;) {
    const bool endA = a.RunEnds();
    const bool endB = b.RunEnds();
    if (endA || endB) return endA == endB ? 0 : (endA ? -1 : 1);
    const Byte ca = a.p[a.i];
    const Byte cb = b.p[b.i];
    if (ca < 0x80 && cb < 0x80) {
      const Byte fa = (ca >= 'a' && ca <= 'z') ? Byte(ca - 32) : ca;
      const Byte fb = (cb >= 'a' && cb <= 'z') ? Byte(cb - 32) : cb;
      if (fa != fb) return fa < fb ? -1 : 1;
      ++a.i;
      ++b.i;
      continue;
    }
    const CharKey ka = KeyAt(a.p + a.i, a.n - a.i);
    const CharKey kb = KeyAt(b.p + b.i, b.n - b.i);
    if (ka.key != kb.key) return ka.key < kb.key ? -1 : 1;
    a.i += ka.length;
    b.i += kb.length;
  }
}

// Compares the runs of digits at both positions by value, then by leading zeros.
int CompareDigitRuns(Text& a, Text& b) {
  const std::size_t startA = a.i;
  const std::size_t startB = b.i;
  while (!a.AtEnd() && IsDigit(a.p[a.i])) ++a.i;
  while (!b.AtEnd() && IsDigit(b.p[b.i])) ++b.i;
  std::size_t sigA = startA;
  std::size_t sigB = startB;
  while (sigA < a.i && a.p[sigA] == '0') ++sigA;
  while (sigB < b.i && b.p[sigB] == '0') ++sigB;
  const std::size_t lengthA = a.i - sigA;
  const std::size_t lengthB = b.i - sigB;
  if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
  for (std::size_t k = 0; k < lengthA; ++k) {
    if (a.p[sigA + k] != b.p[sigB + k]) return a.p[sigA + k] < b.p[sigB + k] ? -1 : 1;
  }
  const std::size_t fullA = a.i - startA;
  const std::size_t fullB = b.i - startB;
  if (fullA != fullB) return fullA > fullB ? -1 : 1;  // more leading zeros first
  return 0;
}

}  // namespace

int XPSortCompareStrings(std::string_view left, std::string_view right) {
  Text a{reinterpret_cast<const Byte*>(left.data()), left.size(), 0};
  Text b{reinterpret_cast<const Byte*>(right.data()), right.size(), 0};

  // Names in one list often share long beginnings: pass over the bytes both have, back to a
  // point where comparing can resume as if it had walked there (a character's first byte, the
  // first digit of a run).
  const std::size_t shorter = a.n < b.n ? a.n : b.n;
  std::size_t same = 0;
  for (; same + 8 <= shorter; same += 8) {  // eight bytes a step while no null shows up
    uint64_t wordA;
    uint64_t wordB;
    std::memcpy(&wordA, a.p + same, 8);
    std::memcpy(&wordB, b.p + same, 8);
    const bool hasNull = ((wordA - 0x0101010101010101ull) & ~wordA & 0x8080808080808080ull) != 0;
    if (wordA != wordB || hasNull) break;
  }
  while (same < shorter && a.p[same] == b.p[same] && a.p[same] != 0) ++same;
  a.i = b.i = same;
  if (a.AtEnd() && b.AtEnd()) return 0;
  while (same > 0 && ((same < a.n && IsContinuation(a.p[same])) || (same < b.n && IsContinuation(b.p[same])))) {
    --same;
  }
  while (same > 0 && IsDigit(a.p[same - 1])) --same;
  a.i = b.i = same;
  if (same > 0 && !IsDigit(a.p[same - 1])) {
    // In the middle of a run of non-digits that both texts share so far.
    if (const int c = CompareOtherRuns(a, b); c != 0) return c;
  }

  for (;;) {
    if (a.AtEnd() || b.AtEnd()) {
      if (a.AtEnd() && b.AtEnd()) return 0;
      return a.AtEnd() ? 1 : -1;  // the text that runs out of chunks first sorts after
    }
    const bool digitsA = IsDigit(a.p[a.i]);
    const bool digitsB = IsDigit(b.p[b.i]);
    if (digitsA != digitsB) return digitsA ? -1 : 1;
    const int c = digitsA ? CompareDigitRuns(a, b) : CompareOtherRuns(a, b);
    if (c != 0) return c;
  }
}

int XPSortCompareStrings(const char* left, const char* right) {
  return XPSortCompareStrings(std::string_view(left ? left : ""), std::string_view(right ? right : ""));
}

}  // namespace quillon
