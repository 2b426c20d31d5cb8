/*
 * Converts between file bytes and UTF-8 text, going through UTF-16 code units for all encodings
 * but UTF-8, which is copied unchanged. Decoding does not look for a mark: a caller first runs
 * DetectByteOrderMark and drops markLength bytes, or the mark is decoded as part of the text.
 * Encoding likewise adds none, and EncodingPreamble supplies it.
 */
#include "core/utils/text_encoding.h"

#include <array>

#include "core/base/unicode.h"

namespace quillon {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the unassigned ones map to the C1 control of that code.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ToCp1252(char16_t c) {
  // Outside 0x80 to 0x9F the byte equals the code. The rest is looked up in the table, where the
  // index gives the byte: 0x20AC is at index 0 and becomes 0x80.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

std::u16string Utf16FromBytes(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2 + 1);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Going through unsigned char keeps bytes from 0x80 up from turning negative and filling the
    // high bits. The bytes 20 AC give 0x20AC in big-endian order and 0xAC20 in little-endian
    // order.
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  if (bytes.size() % 2 != 0) units.push_back(u'\uFFFD');
  return units;
}

std::string BytesFromUtf16(std::u16string_view units, bool bigEndian) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    // Shifting splits the unit by value, so the result does not depend on the byte order of the
    // host.
    const char hi = static_cast<char>(u >> 8);
    const char lo = static_cast<char>(u & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

}  // namespace

std::string_view EncodingPreamble(TEncodingType encoding) {
  switch (encoding) {
    // The views point at string literals, so they stay valid for the whole run.
    case UTF8: return "\xEF\xBB\xBF";
    case UTF16: return "\xFF\xFE";
    case UFT16BE: return "\xFE\xFF";
    case ANSI: break;
  }
  return {};
}

bool DetectByteOrderMark(std::string_view bytes, TEncodingType& encoding, std::size_t& markLength) {
  // ANSI is not a candidate because its empty mark would match any text. When nothing matches,
  // encoding and markLength keep the caller's values.
  for (TEncodingType candidate : {UTF8, UTF16, UFT16BE}) {
    const std::string_view mark = EncodingPreamble(candidate);
    if (bytes.starts_with(mark)) {
      encoding = candidate;
      markLength = mark.size();
      return true;
    }
  }
  return false;
}

std::string DecodeText(std::string_view bytes, TEncodingType encoding) {
  switch (encoding) {
    case UTF8: return std::string(bytes);
    case UTF16: return Utf16ToUtf8(Utf16FromBytes(bytes, false));
    case UFT16BE: return Utf16ToUtf8(Utf16FromBytes(bytes, true));
    case ANSI: break;
  }
  std::u16string units;
  units.reserve(bytes.size());
  for (char b : bytes) {
    const auto c = static_cast<unsigned char>(b);
    // Only 0x80 to 0x9F need the table; the other bytes are their own code points.
    units.push_back(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t{c});
  }
  return Utf16ToUtf8(units);
}

std::string EncodeText(std::string_view utf8, TEncodingType encoding) {
  switch (encoding) {
    case UTF8: return std::string(utf8);
    case UTF16: return BytesFromUtf16(Utf8ToUtf16(utf8), false);
    case UFT16BE: return BytesFromUtf16(Utf8ToUtf16(utf8), true);
    case ANSI: break;
  }
  std::string bytes;
  bytes.reserve(utf8.size());
  // The conversion goes by UTF-16 unit, so a character stored as a surrogate pair gives two
  // question marks.
  for (char16_t u : Utf8ToUtf16(utf8)) bytes += ToCp1252(u);
  return bytes;
}

}  // namespace quillon
