#include "core/xml/xml_text.h"

#include <cstdint>
#include <utility>

#include "core/utils/string_replace.h"

namespace quillon {
namespace {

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
  std::string clean = StripInvalidXML(text);
  if (cData) return FastReplace(clean, "]]>", "]>", true);
  // One pass from left to right: every character is looked at once, so no text of the input
  // (entity text included) can be mistaken for an intermediate form.
  std::string result;
  result.reserve(clean.size() + clean.size() / 8);
  for (char c : clean) {
    switch (c) {
      case '&': result += "&amp;"; break;
      case '<': result += "&lt;"; break;
      case '>': result += "&gt;"; break;
      case '\'': escapeQuotes ? result += "&#39;" : result += c; break;
      case '"': escapeQuotes ? result += "&quot;" : result += c; break;
      default: result += c;
    }
  }
  return result;
}

std::string UnEscapeForXML(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&quot;", '"'}, {"&#39;", '\''}, {"&gt;", '>'}, {"&lt;", '<'}, {"&amp;", '&'}};
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '&') {
      bool matched = false;
      for (const auto& [entity, replacement] : kEntities) {
        if (text.compare(i, entity.size(), entity) == 0) {
          result += replacement;
          i += entity.size();
          matched = true;
          break;
        }
      }
      if (matched) continue;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      result += "\r\n";
      i += 2;
      continue;
    } else if (c == '\n') {
      result += "\r\n";
      ++i;
      continue;
    }
    result += c;
    ++i;
  }
  return result;
}

}  // namespace quillon
