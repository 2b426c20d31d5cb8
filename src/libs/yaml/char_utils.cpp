/*
 * Builds runs of one character and escapes text for use inside a JSON string, without adding the
 * surrounding quotation marks.
 */
#include "libs/yaml/char_utils.h"

namespace quillon::yaml {

std::string TYAMLCharUtils::SpaceStr(int n) { return n < 1 ? std::string() : std::string(static_cast<std::size_t>(n), ' '); }

std::string TYAMLCharUtils::StringOfChar(char c, int n) {
  return n < 1 ? std::string() : std::string(static_cast<std::size_t>(n), c);
}

std::string TYAMLCharUtils::EscapeStringForJSON(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  EscapeStringForJSON(text, out);
  return out;
}

// Appends to out and keeps what it already holds.
void TYAMLCharUtils::EscapeStringForJSON(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Runs of characters that need no escape are copied whole: most texts are one such run.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The cast matters where char is signed: bytes of non-ASCII characters would be negative there
    // and be taken for control characters.
    if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + start, i - start);
    start = i + 1;
    switch (c) {
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        out += "\\u00";
        out += kHex[(c >> 4) & 0xF];
        out += kHex[c & 0xF];
    }
  }
  // Copies the run after the last escape, or the whole text if nothing was escaped.
  out.append(text.data() + start, text.size() - start);
}

}  // namespace quillon::yaml
