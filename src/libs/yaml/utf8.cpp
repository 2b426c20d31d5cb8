#include "libs/yaml/utf8.h"

#include <cstdint>
#include <cstring>

namespace quillon::yaml {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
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

TDecodeResult CheckUtf8(std::string_view bytes, bool final) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Runs of ASCII go eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t block;
      std::memcpy(&block, s + i, 8);
      if (block & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return {i, true};
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= n) return {i, final};
      const unsigned char b = s[i + k];
      if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) return {i, true};
    }
    i += length;
  }
  return {n, false};
}

TDecodeResult DecodeUtf16(std::string_view bytes, bool bigEndian, bool final, std::string& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  auto unit = [&](std::size_t at) -> char16_t {
    return bigEndian ? static_cast<char16_t>(s[at] << 8 | s[at + 1]) : static_cast<char16_t>(s[at + 1] << 8 | s[at]);
  };
  std::size_t i = 0;
  while (i + 2 <= n) {
    const char16_t u = unit(i);
    if (u < 0xD800 || u > 0xDFFF) {
      AppendUtf8(out, u);
      i += 2;
      continue;
    }
    if (u >= 0xDC00) return {i, true};
    if (i + 4 > n) return {i, final};
    const char16_t low = unit(i + 2);
    if (low < 0xDC00 || low > 0xDFFF) return {i, true};
    AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
    i += 4;
  }
  return {i, i < n && final};
}

}  // namespace quillon::yaml
