/*
 * Walks the text one decoded piece at a time, escaping line breaks and invalid bytes and copying
 * other characters unchanged.
 */
#include "forms/message_text.h"

#include "core/base/unicode.h"

namespace quillon {

std::string ShownInMessage(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Decoded decoded = DecodeUtf8(bytes + at, text.size() - at);
    if (decoded.valid && decoded.codePoint == '\r') {
      shown += "\\r";
    } else if (decoded.valid && decoded.codePoint == '\n') {
      shown += "\\n";
    } else if (decoded.valid) {
      shown.append(text.substr(at, decoded.length));
    } else {
      // Writes the high half of the byte first, so the byte 0xFF becomes \xFF.
      for (unsigned i = 0; i < decoded.length; ++i) {
        shown += "\\x";
        shown += kHex[bytes[at + i] >> 4];
        shown += kHex[bytes[at + i] & 0xF];
      }
    }
    // The loop ends only if DecodeUtf8 reports a length of at least one, for invalid bytes too.
    at += decoded.length;
  }
  return shown;
}

}  // namespace quillon
