// Unicode helpers for UTF-8 text: conversion to and from UTF-16, positions counted in UTF-16
// code units (what users see), and case mapping that does not depend on the process locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Invalid input never stops a conversion: each maximal ill-formed subsequence of UTF-8 and each
// lone surrogate of UTF-16 becomes one U+FFFD. Lengths and positions below count the same way,
// so they agree with Utf8ToUtf16.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
bool IsValidUtf8(std::string_view bytes);

// One character read from UTF-8 text.
struct Utf8Decoded {
  char32_t codePoint;
  unsigned length;  // bytes consumed, at least 1
  bool valid;
  bool truncated = false;  // a well-formed start of a sequence cut off by the end
};

// Decodes one character at p (n > 0 bytes available). An ill-formed sequence yields U+FFFD and
// the length of its maximal valid prefix (at least one byte), so decoding resynchronises on
// the next byte that could start a character. Inline: scanners call it once a character.
inline Utf8Decoded DecodeUtf8(const unsigned char* p, std::size_t n) {
  constexpr char32_t kReplacement = 0xFFFD;
  const unsigned char lead = p[0];
  if (lead < 0x80) return {lead, 1, true};
  unsigned trail;
  char32_t cp;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;        // overlong
    else if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;        // overlong
    else if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return {kReplacement, 1, false};
  }
  for (unsigned i = 1; i <= trail; ++i) {
    if (i >= n) return {kReplacement, i, false, true};
    if (p[i] < low || p[i] > high) return {kReplacement, i, false};
    cp = (cp << 6) | (p[i] & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {cp, trail + 1, true};
}

// Length of the longest prefix made of complete, well-formed UTF-8 sequences, for readers
// that check text a block at a time. `truncated` (when given) tells whether the bytes after
// that prefix are only the start of a sequence cut off by the end of the block.
std::size_t ValidUtf8Prefix(std::string_view bytes, bool* truncated = nullptr);

// Appends the UTF-8 form of a code point; surrogates and values past U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Length of the text in UTF-16 code units.
std::size_t Utf16Length(std::string_view utf8);

// Conversions between a UTF-16 index and a byte offset into the UTF-8 text, both 0-based.
// A position inside a character (a byte inside its sequence, the second unit of a surrogate
// pair) stands for the start of that character. Positions past the end give the end.
std::size_t Utf16IndexToByteOffset(std::string_view utf8, std::size_t utf16Index);
std::size_t ByteOffsetToUtf16Index(std::string_view utf8, std::size_t byteOffset);

// Converts many positions over one text (regular-expression matches, for instance) without
// rescanning it: built in one pass, each conversion then reads at most a few dozen bytes.
// The map keeps a view of the text, which must outlive it and stay unchanged.
class Utf16PositionMap {
 public:
  explicit Utf16PositionMap(std::string_view utf8);

  std::size_t ToUtf16Index(std::size_t byteOffset) const;
  std::size_t ToByteOffset(std::size_t utf16Index) const;
  std::size_t Utf16Length() const { return utf16Length_; }
  std::string_view Text() const { return text_; }

 private:
  struct Checkpoint {
    std::size_t byteOffset;
    std::size_t utf16Index;
  };
  // Scans forward from a character boundary to the requested position.
  std::size_t ScanToByte(Checkpoint from, std::size_t byteOffset) const;
  std::size_t ScanToUtf16(Checkpoint from, std::size_t utf16Index) const;

  std::string_view text_;
  std::size_t utf16Length_ = 0;
  // Entry k: the first character boundary at or after byte (unit) k * kBlock.
  std::vector<Checkpoint> byByte_;
  std::vector<Checkpoint> byUtf16_;
};

// Upper and lower case of every letter with the Unicode character tables (one character to
// one character), whatever the process locale. Invalid bytes are kept as they are.
std::string UnicodeUpper(std::string_view utf8);
std::string UnicodeLower(std::string_view utf8);

// Equality ignoring case with the same tables: "ÉTÉ" equals "été".
bool SameTextUnicode(std::string_view a, std::string_view b);

}  // namespace quillon
