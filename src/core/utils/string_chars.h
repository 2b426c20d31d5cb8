// Characters and positions of the text routines: a character is one UTF-16 code unit and
// positions count UTF-16 code units from 1, while the texts themselves stay UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/unicode.h"

namespace quillon {

// The UTF-8 bytes of one UTF-16 code unit; a lone surrogate stands for U+FFFD, as it does
// in every conversion of the engine.
inline std::string CharToUtf8(char16_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  return Utf16ToUtf8(std::u16string_view(&c, 1));
}

// 1-based UTF-16 position of a byte offset, and the byte offset of a 1-based position
// (positions below 1 mean the start).
inline std::size_t BytesToPosition(std::string_view utf8, std::size_t byteOffset) {
  return ByteOffsetToUtf16Index(utf8, byteOffset) + 1;
}
inline std::size_t PositionToBytes(std::string_view utf8, int position) {
  return position <= 1 ? 0 : Utf16IndexToByteOffset(utf8, static_cast<std::size_t>(position - 1));
}

}  // namespace quillon
