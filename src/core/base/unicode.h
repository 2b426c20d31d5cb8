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
