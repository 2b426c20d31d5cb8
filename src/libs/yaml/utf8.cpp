/*
 * Checks or decodes raw bytes a block at a time: both functions stop at the first byte they cannot
 * use and report how many they consumed, so the caller can keep the tail and join it to the next
 * block.
 */
#include "libs/yaml/utf8.h"

namespace quillon::yaml {

TDecodeResult CheckUtf8(std::string_view bytes, bool final) {
  bool truncated = false;
  const std::size_t valid = ValidUtf8Prefix(bytes, &truncated);
  if (valid == bytes.size()) return {valid, false};
  return {valid, final || !truncated};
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
    // A low surrogate cannot start a pair.
    if (u >= 0xDC00) return {i, true};
    if (i + 4 > n) return {i, final};
    const char16_t low = unit(i + 2);
    if (low < 0xDC00 || low > 0xDFFF) return {i, true};
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
    i += 4;
  }
  return {i, i < n && final};
}

}  // namespace quillon::yaml
