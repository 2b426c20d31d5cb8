/*
 * Converts between UTF-8 and UTF-16, checks UTF-8, maps and compares case, and translates byte
 * offsets into UTF-16 indices and back. The UTF-8 walks step one decoded character at a time by
 * the length DecodeUtf8 reports, with shortcuts for ASCII in the busiest ones. Offsets that fall
 * inside a character go back to its start. Utf16PositionMap gives the same answers as the free
 * offset functions but starts from stored checkpoints, so repeated lookups in one text need not
 * scan from its beginning.
 */
#include "core/base/unicode.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/base/names.h"

namespace quillon {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Distance between checkpoints, in bytes for one table and in UTF-16 units for the other. A
// smaller value shortens the scans but enlarges both tables.
constexpr std::size_t kBlock = 64;

// Code points from 0x10000 up need a surrogate pair: U+1F600 counts 2, U+20AC counts 1.
inline unsigned Utf16Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

// Where plain char is signed, bytes from 0x80 up would be negative and pass the < 0x80 tests as
// ASCII; the unsigned view prevents that.
inline const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// The case tables come from a locale object of our own, so the process locale (which the
// host program or a plug-in may change) never affects results.
locale_t CaseLocale() {
  // Created once, on first use, and kept for the life of the process. If newlocale fails it stays
  // null, and the case functions then leave characters outside ASCII unchanged.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t ToUpper(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(ToUpperAscii(static_cast<char>(cp)));
  const locale_t locale = CaseLocale();
  return locale ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), locale)) : cp;
}

char32_t ToLower(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(ToLowerAscii(static_cast<char>(cp)));
  const locale_t locale = CaseLocale();
  return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), locale)) : cp;
}

// Lower of upper, so that letters with several lower forms (K and the Kelvin sign, I and the
// dotless i) meet in one.
char32_t FoldCase(char32_t cp) { return ToLower(ToUpper(cp)); }

// The map argument works on code points and ascii on single bytes; for ASCII both must give the
// same result, as the text may take either path. With upper-casing, the bytes 61 C3 A9 become 41
// C3 89: the first through ascii, the pair through map.
template <class Map, class AsciiMap>
std::string MapCase(std::string_view utf8, Map map, AsciiMap ascii) {
  std::string result;
  result.reserve(utf8.size());
  const unsigned char* p = Bytes(utf8);
  const std::size_t n = utf8.size();
  for (std::size_t pos = 0; pos < n;) {
    if (p[pos] < 0x80) {
      // Runs of ASCII, the bulk of most texts, are copied and mapped in place.
      std::size_t end = pos + 1;
      while (end < n && p[end] < 0x80) ++end;
      const std::size_t at = result.size();
      result.append(utf8.data() + pos, end - pos);
      for (std::size_t i = at; i < result.size(); ++i) result[i] = ascii(result[i]);
      pos = end;
      continue;
    }
    const Utf8Decoded d = DecodeUtf8(p + pos, n - pos);
    if (d.valid) {
      AppendUtf8(result, map(d.codePoint));
    } else {
      // Bytes that do not decode are copied as they are, so changing case never loses or replaces
      // damaged input.
      result.append(utf8.data() + pos, d.length);
    }
    pos += d.length;
  }
  return result;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so U+FFFD (EF BF BD) is written
  // in their place.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string result;
  // Enough for well-formed text, where a character never has more UTF-16 units than UTF-8 bytes.
  result.reserve(utf8.size());
  const unsigned char* p = Bytes(utf8);
  const std::size_t n = utf8.size();
  for (std::size_t pos = 0; pos < n;) {
    const Utf8Decoded d = DecodeUtf8(p + pos, n - pos);
    if (d.codePoint >= 0x10000) {
      // The 20 bits left after subtracting 0x10000 are split in halves: U+1F600 leaves 0xF600,
      // whose halves 0x3D and 0x200 give D83D DE00.
      const char32_t v = d.codePoint - 0x10000;
      result += static_cast<char16_t>(0xD800 + (v >> 10));
      result += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      result += static_cast<char16_t>(d.codePoint);
    }
    pos += d.length;
  }
  return result;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string result;
  result.reserve(utf16.size());
  const std::size_t n = utf16.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t unit = utf16[i];
    if (unit < 0xD800 || unit > 0xDFFF) {
      AppendUtf8(result, unit);
    } else if (unit <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra step of i then skips the low half, which would otherwise be read as a lone
      // surrogate.
      AppendUtf8(result, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
      ++i;
    } else {
      // Only the unpaired unit is replaced; the next one is still read on its own, so D83D 0041
      // becomes U+FFFD followed by "A".
      AppendUtf8(result, kReplacement);
    }
  }
  return result;
}

bool IsValidUtf8(std::string_view bytes) { return ValidUtf8Prefix(bytes) == bytes.size(); }

std::size_t ValidUtf8Prefix(std::string_view bytes, bool* truncated) {
  const unsigned char* p = Bytes(bytes);
  const std::size_t n = bytes.size();
  // Cleared first, so it is false when the whole text is valid. Otherwise it carries the decoder's
  // truncated flag for the sequence at the returned position.
  if (truncated) *truncated = false;
  for (std::size_t pos = 0; pos < n;) {
    // Runs of ASCII, the bulk of most text, go thirty-two bytes at a time, then eight: a
    // project file of megabytes is checked whole before it is read.
    while (pos + 32 <= n) {
      std::uint64_t blocks[4];
      // Copying with memcpy allows reading at any alignment. The mask picks the top bit of each
      // byte, which is clear exactly for ASCII, so byte order plays no part.
      std::memcpy(blocks, p + pos, sizeof blocks);
      if ((blocks[0] | blocks[1] | blocks[2] | blocks[3]) & 0x8080808080808080ull) break;
      pos += 32;
    }
    while (pos + 8 <= n) {
      std::uint64_t block;
      std::memcpy(&block, p + pos, 8);
      if (block & 0x8080808080808080ull) break;
      pos += 8;
    }
    // The block loops can end exactly at the end of the text, as with 64 ASCII bytes, and p[pos]
    // would then read past it.
    if (pos >= n) break;
    // Handles ASCII bytes before a longer character or in a tail under eight bytes. A text of 20
    // ASCII bytes takes two blocks of eight and then four single steps.
    if (p[pos] < 0x80) {
      ++pos;
      continue;
    }
    const Utf8Decoded d = DecodeUtf8(p + pos, n - pos);
    if (!d.valid) {
      if (truncated) *truncated = d.truncated;
      return pos;
    }
    pos += d.length;
  }
  return n;
}

std::size_t Utf16Length(std::string_view utf8) {
  const unsigned char* p = Bytes(utf8);
  const std::size_t n = utf8.size();
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < n;) {
    // Lexers ask this of every token: ASCII runs go eight bytes at a time.
    uint64_t eight;
    if (n - pos >= sizeof eight) {
      std::memcpy(&eight, p + pos, sizeof eight);
      if ((eight & 0x8080808080808080ULL) == 0) {
        pos += sizeof eight;
        units += sizeof eight;
        continue;
      }
    } else {
      // Most tokens are shorter than eight bytes: an ASCII tail is counted at once.
      unsigned char high = 0;
      // The combined value stays below 0x80 only if no remaining byte has its top bit set; each of
      // those bytes is then one unit.
      for (std::size_t i = pos; i < n; ++i) high |= p[i];
      if (high < 0x80) return units + (n - pos);
    }
    if (p[pos] < 0x80) {
      ++pos;
      ++units;
      continue;
    }
    const Utf8Decoded d = DecodeUtf8(p + pos, n - pos);
    // Uses the decoder's code point with the same 0x10000 limit as Utf8ToUtf16, so the count
    // matches the length of that conversion. Change the two together.
    units += Utf16Units(d.codePoint);
    pos += d.length;
  }
  return units;
}

std::size_t Utf16IndexToByteOffset(std::string_view utf8, std::size_t utf16Index) {
  const unsigned char* p = Bytes(utf8);
  const std::size_t n = utf8.size();
  std::size_t pos = 0;
  std::size_t units = 0;
  while (pos < n && units < utf16Index) {
    const Utf8Decoded d = DecodeUtf8(p + pos, n - pos);
    const unsigned width = Utf16Units(d.codePoint);
    // An index inside a surrogate pair yields the start of its character. With "a", U+1F600 and
    // "b", index 2 gives byte 1 and index 3 gives byte 5; an index past the end gives the text's
    // size.
    if (units + width > utf16Index) break;
    units += width;
    pos += d.length;
  }
  return pos;
}

std::size_t ByteOffsetToUtf16Index(std::string_view utf8, std::size_t byteOffset) {
  const unsigned char* p = Bytes(utf8);
  const std::size_t n = utf8.size();
  const std::size_t target = std::min(byteOffset, n);
  std::size_t pos = 0;
  std::size_t units = 0;
  while (pos < target) {
    const Utf8Decoded d = DecodeUtf8(p + pos, n - pos);
    // An offset inside a character counts only what lies before it: in "a", U+1F600, "b", byte 3
    // gives index 1 and byte 5 gives index 3.
    if (pos + d.length > target) break;
    pos += d.length;
    units += Utf16Units(d.codePoint);
  }
  return units;
}

Utf16PositionMap::Utf16PositionMap(std::string_view utf8) : text_(utf8) {
  const unsigned char* p = Bytes(utf8);
  const std::size_t n = utf8.size();
  std::size_t pos = 0;
  std::size_t units = 0;
  // Entry k of each table is the first character start, or the text's end, at or after position 64
  // * k, in bytes or in units. Each entry stores both positions, so a scan can begin there with
  // its counts already right.
  auto mark = [&] {
    while (byByte_.size() * kBlock <= pos) byByte_.push_back({pos, units});
    while (byUtf16_.size() * kBlock <= units) byUtf16_.push_back({pos, units});
  };
  while (pos < n) {
    mark();
    const Utf8Decoded d = DecodeUtf8(p + pos, n - pos);
    pos += d.length;
    units += Utf16Units(d.codePoint);
  }
  // Marks the end as well, so a lookup at the very end finds its entry: a 64-byte text needs entry
  // 1 for offset 64. For an empty text this call creates entry 0.
  mark();
  utf16Length_ = units;
}

std::size_t Utf16PositionMap::ToUtf16Index(std::size_t byteOffset) const {
  const std::size_t target = std::min(byteOffset, text_.size());
  const std::size_t block = target / kBlock;
  // A character may straddle the block's start; the previous checkpoint is then before it.
  Checkpoint from = byByte_[block];
  // With 63 ASCII bytes and then a three-byte character, entry 1 lies at byte 66. Offset 65 is
  // before it, so the scan starts from entry 0 and answers 63. Entry 0 is at position 0, so block
  // - 1 is never taken from block 0.
  if (from.byteOffset > target) from = byByte_[block - 1];
  return ScanToByte(from, target);
}

std::size_t Utf16PositionMap::ToByteOffset(std::size_t utf16Index) const {
  const std::size_t target = std::min(utf16Index, utf16Length_);
  const std::size_t block = target / kBlock;
  Checkpoint from = byUtf16_[block];
  // The same happens when a surrogate pair crosses the boundary: after 63 ASCII characters a pair
  // puts entry 1 at unit 65, so index 64 starts from entry 0 and gives byte 63.
  if (from.utf16Index > target) from = byUtf16_[block - 1];
  return ScanToUtf16(from, target);
}

std::size_t Utf16PositionMap::ScanToByte(Checkpoint from, std::size_t byteOffset) const {
  const unsigned char* p = Bytes(text_);
  const std::size_t n = text_.size();
  std::size_t pos = from.byteOffset;
  std::size_t units = from.utf16Index;
  while (pos < byteOffset) {
    const Utf8Decoded d = DecodeUtf8(p + pos, n - pos);
    // Must stop under the same condition as ByteOffsetToUtf16Index, or the map and the free
    // function would disagree inside characters.
    if (pos + d.length > byteOffset) break;
    pos += d.length;
    units += Utf16Units(d.codePoint);
  }
  return units;
}

std::size_t Utf16PositionMap::ScanToUtf16(Checkpoint from, std::size_t utf16Index) const {
  const unsigned char* p = Bytes(text_);
  const std::size_t n = text_.size();
  std::size_t pos = from.byteOffset;
  std::size_t units = from.utf16Index;
  while (pos < n && units < utf16Index) {
    const Utf8Decoded d = DecodeUtf8(p + pos, n - pos);
    const unsigned width = Utf16Units(d.codePoint);
    if (units + width > utf16Index) break;
    units += width;
    pos += d.length;
  }
  return pos;
}

// A letter's upper form can take a different number of bytes, so offsets into the input need not
// fit the result.
std::string UnicodeUpper(std::string_view utf8) {
  return MapCase(utf8, ToUpper, [](char c) { return ToUpperAscii(c); });
}

std::string UnicodeLower(std::string_view utf8) {
  return MapCase(utf8, ToLower, [](char c) { return ToLowerAscii(c); });
}

bool SameTextUnicode(std::string_view a, std::string_view b) {
  const unsigned char* pa = Bytes(a);
  const unsigned char* pb = Bytes(b);
  std::size_t ia = 0;
  std::size_t ib = 0;
  while (ia < a.size() && ib < b.size()) {
    // Both sides must be ASCII for this shortcut. A mixed pair can still match: "k" is one byte
    // and the Kelvin sign three, yet both fold to "k". For that reason the two positions advance
    // separately and the sizes are not compared beforehand.
    if (pa[ia] < 0x80 && pb[ib] < 0x80) {
      if (ToLowerAscii(a[ia]) != ToLowerAscii(b[ib])) return false;
      ++ia;
      ++ib;
      continue;
    }
    const Utf8Decoded da = DecodeUtf8(pa + ia, a.size() - ia);
    const Utf8Decoded db = DecodeUtf8(pb + ib, b.size() - ib);
    // Damaged bytes never equal a valid character; against other damaged bytes they must match
    // exactly, without folding.
    if (da.valid != db.valid) return false;
    if (da.valid) {
      if (FoldCase(da.codePoint) != FoldCase(db.codePoint)) return false;
    } else if (a.substr(ia, da.length) != b.substr(ib, db.length)) {
      return false;
    }
    ia += da.length;
    ib += db.length;
  }
  // Both texts must be used up, so "ab" does not equal "abc".
  return ia == a.size() && ib == b.size();
}

}  // namespace quillon
