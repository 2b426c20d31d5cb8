#include "core/xml/xml_text.h"

#include <cstdint>

#include "core/utils/string_replace.h"

namespace quillon {
namespace {

constexpr std::string_view kAmpPlaceholder = "[[-xy-amp--]]";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at text[i] and its code point, or 0 when the bytes
// there do not form one.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, uint32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length;
  uint32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(c)) return 0;
    codePoint = (codePoint << 6) | (c & 0x3F);
  }
  if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view by) {
  return FastReplace(text, pattern, by, true);
}

}  // namespace

std::string StripInvalidXML(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      const bool allowed = c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
      result.push_back(allowed ? static_cast<char>(c) : ' ');
      ++i;
      continue;
    }
    uint32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(text, i, codePoint);
    if (length == 0) {
      result.push_back(' ');
      ++i;
    } else if (codePoint == 0xFFFE || codePoint == 0xFFFF) {
      result.push_back(' ');
      i += length;
    } else {
      result.append(text.substr(i, length));
      i += length;
    }
  }
  return result;
}

std::string EscapeForXML(std::string_view text, bool escapeQuotes, bool cData) {
  std::string result = StripInvalidXML(text);
  if (cData) return ReplaceAll(result, "]]>", "]>");
  result = ReplaceAll(result, "&amp;", kAmpPlaceholder);
  result = ReplaceAll(result, "&", "&amp;");
  result = ReplaceAll(result, kAmpPlaceholder, "&amp;amp;");
  result = ReplaceAll(result, "<", "&lt;");
  result = ReplaceAll(result, ">", "&gt;");
  if (escapeQuotes) {
    result = ReplaceAll(result, "'", "&#39;");
    result = ReplaceAll(result, "\"", "&quot;");
  }
  return result;
}

std::string UnEscapeForXML(std::string_view text) {
  std::string result = ReplaceAll(text, "&quot;", "\"");
  result = ReplaceAll(result, "&#39;", "'");
  result = ReplaceAll(result, "&gt;", ">");
  result = ReplaceAll(result, "&lt;", "<");
  result = ReplaceAll(result, "&amp;amp;", kAmpPlaceholder);
  result = ReplaceAll(result, "&amp;", "&");
  result = ReplaceAll(result, kAmpPlaceholder, "&amp;");
  result = ReplaceAll(result, "\r\n", "\n");
  return ReplaceAll(result, "\n", "\r\n");
}

}  // namespace quillon
