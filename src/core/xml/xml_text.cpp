#include "core/xml/xml_text.h"

#include <cstdint>
#include <utility>

#include "core/base/unicode.h"
#include "core/utils/string_replace.h"

namespace quillon {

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
    const Utf8Decoded d = DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()) + i, text.size() - i);
    const std::size_t length = d.length;
    if (!d.valid) {
      result.push_back(' ');
      ++i;
    } else if (d.codePoint == 0xFFFE || d.codePoint == 0xFFFF) {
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
