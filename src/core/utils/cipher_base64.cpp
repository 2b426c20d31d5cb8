/*
 * Turns bytes into Base64 text and back, three bytes to four digits through a 24-bit group; the
 * writer pads the last group, and the reader works out from the count of leftover digits how many
 * bytes remain.
 */
#include "core/utils/cipher_base64.h"

#include <cstdint>

namespace quillon {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string CipherBytesToBase64(std::string_view bytes) {
  std::string text;
  // Each started group of three bytes takes four characters, so 4 bytes reserve 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t group = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += kAlphabet[(group >> 6) & 63];
    text += kAlphabet[group & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing bytes count as zero bits: the single byte 4D gives the digits 19 and 16, hence
    // "TQ==".
    uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
    if (rest == 2) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

std::string CipherBase64ToBytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int digits = 0;
  for (char c : text) {
    if (c == '=') break;
    int value = DigitValue(c);
    if (value < 0) continue;
    group = group << 6 | uint32_t(value);
    if (++digits == 4) {
      bytes += char(group >> 16);
      bytes += char(group >> 8);
      bytes += char(group);
      group = 0;
      digits = 0;
    }
  }
  // Two digits carry one byte, three carry two; a lone digit carries none.
  if (digits == 2) {
    // Twelve bits hold one byte and four filler bits: "TQ" is 19 * 64 + 16 = 1232, and 1232 >> 4
    // is 77, the byte 4D again.
    bytes += char(group >> 4);
  } else if (digits == 3) {
    bytes += char(group >> 10);
    bytes += char(group >> 2);
  }
  return bytes;
}

}  // namespace quillon
