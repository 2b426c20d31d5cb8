// Tells from the bytes of a text without a byte-order mark whether it is plain 7-bit ASCII,
// well-formed UTF-8, or something else (read in the ANSI code page).
#pragma once

#include <string_view>

namespace quillon {

class TByteInfo {
 public:
  TByteInfo() = delete;

  static constexpr int kAsciiOnly = 0;    // only bytes below 80 (hexadecimal)
  static constexpr int kUtf8 = 1;         // well-formed UTF-8 with at least one multi-byte sequence
  static constexpr int kNotUtf8 = 2;      // anything else

  // One of the three values above. Encoded surrogates (ED A0..BF) count as well-formed.
  static int DetectUTF8Encoding(std::string_view bytes);
};

}  // namespace quillon
