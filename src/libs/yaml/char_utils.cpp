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

void TYAMLCharUtils::EscapeStringForJSON(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    switch (c) {
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
}

}  // namespace quillon::yaml
