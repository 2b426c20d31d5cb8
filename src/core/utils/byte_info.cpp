/*
 * Classes a text's bytes as plain ASCII, UTF-8 or neither in one forward pass that skips 7-bit
 * runs eight bytes at a time and checks each multi-byte sequence against the range its lead byte
 * allows.
 */
#include "core/utils/byte_info.h"

#include <cstdint>
#include <cstring>

namespace quillon {

int TByteInfo::DetectUTF8Encoding(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  bool sawMultiByte = false;
  while (i < n) {
    // Runs of 7-bit bytes go eight at a time.
    while (i + 8 <= n) {
      uint64_t word;
      // Copied rather than read through a cast pointer, because p + i need not be aligned for a
      // 64-bit load.
      std::memcpy(&word, p + i, sizeof word);
      if ((word & 0x8080808080808080ull) != 0) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    unsigned trail;
    // These bounds hold for the first trailing byte only; the loop below widens them again after
    // it.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trail = 1;
    } else if (lead == 0xE0) {
      trail = 2;
      low = 0xA0;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
      trail = 2;
    } else if (lead == 0xF0) {
      trail = 3;
      low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      trail = 3;
    } else if (lead == 0xF4) {
      trail = 3;
      high = 0x8F;
    } else {
      return kNotUtf8;
    }
    // A sequence cut off by the end fails: with E2 82 left, n - i is 2 and trail is 2.
    if (n - i <= trail) return kNotUtf8;
    for (unsigned k = 1; k <= trail; ++k) {
      if (p[i + k] < low || p[i + k] > high) return kNotUtf8;
      low = 0x80;
      high = 0xBF;
    }
    i += trail + 1;
    sawMultiByte = true;
  }
  return sawMultiByte ? kUtf8 : kAsciiOnly;
}

}  // namespace quillon
