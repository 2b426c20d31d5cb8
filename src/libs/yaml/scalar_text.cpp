#include "libs/yaml/scalar_text.h"

#include <charconv>
#include <cmath>

#include "libs/yaml/parser.h"

namespace quillon::yaml {

void AppendFloatText(double value, std::string& out) {
  if (std::isnan(value)) {
    out += ".nan";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-.inf" : ".inf";
    return;
  }
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  const std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
  const std::size_t e = text.find('e');
  if (e == std::string_view::npos) {
    out += text;
    if (text.find('.') == std::string_view::npos) out += ".0";
    return;
  }
  // The exponent in the general form: "E", a minus sign only when negative, no leading zeros.
  out += text.substr(0, e);
  out += 'E';
  std::string_view exponent = text.substr(e + 1);
  if (!exponent.empty() && exponent[0] == '+') exponent.remove_prefix(1);
  if (!exponent.empty() && exponent[0] == '-') {
    out += '-';
    exponent.remove_prefix(1);
  }
  while (exponent.size() > 1 && exponent[0] == '0') exponent.remove_prefix(1);
  out += exponent;
}

std::string FloatText(double value) {
  std::string out;
  AppendFloatText(value, out);
  return out;
}

namespace {

// NEL, the no-break space and the line and paragraph separators, by their UTF-8 bytes.
bool IsSpecialUnicode(std::string_view text, std::size_t i) {
  const auto b = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  if (b(i) == 0xC2 && (b(i + 1) == 0x85 || b(i + 1) == 0xA0)) return true;
  if (b(i) == 0xE2 && b(i + 1) == 0x80 && (b(i + 2) == 0xA8 || b(i + 2) == 0xA9)) return true;
  // A byte-order mark inside a text would be taken for the start of a new stream.
  return b(i) == 0xEF && b(i + 1) == 0xBB && b(i + 2) == 0xBF;
}

bool IsKeyword(std::string_view t) {
  static constexpr std::string_view kKeywords[] = {"true", "false", "null", "~", "yes", "no", "on", "off"};
  for (std::string_view k : kKeywords) {
    if (t == k) return true;
  }
  return false;
}

}  // namespace

bool YAMLNeedsDoubleQuotes(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c == '\\' || c == 127 || IsSpecialUnicode(text, i)) return true;
  }
  return false;
}

bool YAMLNeedsQuoting(std::string_view text) {
  if (text.empty() || IsKeyword(text)) return true;
  const auto first = static_cast<unsigned char>(text.front());
  const auto last = static_cast<unsigned char>(text.back());
  if (first == ' ' || last == ' ') return true;
  // Only texts that start like a word stay plain: a digit, sign or dot may begin a number
  // or a timestamp, and "-", "?", "." and "=" may begin structure or markers.
  const bool wordStart = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_' ||
                         first == '/' || first >= 0x80;
  if (!wordStart) return true;
  std::size_t special = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c == 127) return true;
    switch (c) {
      case '!': case '#': case '%': case '&': case '*': case ',': case ':': case '>': case '@':
      case '[': case ']': case '{': case '|': case '}': case '"': case '\'': case '\\': case '`':
        return true;
      case '$': case '(': case ')': case '<': case '^':
        ++special;
        break;
      default:
        if (c >= 0x80 && IsSpecialUnicode(text, i)) return true;
    }
  }
  // The reader refuses plain texts made mostly of these characters.
  if (text.size() > 2 && special * 100 / text.size() > 40) return true;
  // A word start already rules out the platform's integer and float forms (digits, signs,
  // "$" and "." come first there); what remains are the reader's keywords.
  return TYAMLParser::IsScalarValueYAML(text) != TYAMLValueType::vtString;
}

void AppendYAMLSingleQuoted(std::string_view text, std::string& out) {
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
}

void AppendYAMLDoubleQuoted(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case 0: out += "\\0"; continue;
      case 7: out += "\\a"; continue;
      case 8: out += "\\b"; continue;
      case 9: out += "\\t"; continue;
      case 10: out += "\\n"; continue;
      case 11: out += "\\v"; continue;
      case 12: out += "\\f"; continue;
      case 13: out += "\\r"; continue;
      case 27: out += "\\e"; continue;
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      default: break;
    }
    if (c < 32 || c == 127) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
      out += "\\N";
      ++i;
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
      out += "\\_";
      ++i;
    } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\L" : "\\P";
      i += 2;
    } else if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBB &&
               static_cast<unsigned char>(text[i + 2]) == 0xBF) {
      out += "\\uFEFF";
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void AppendYAMLString(std::string_view text, bool quoteAll, std::string& out) {
  if (YAMLNeedsDoubleQuotes(text)) {
    AppendYAMLDoubleQuoted(text, out);
  } else if (quoteAll || YAMLNeedsQuoting(text)) {
    AppendYAMLSingleQuoted(text, out);
  } else {
    out += text;
  }
}

}  // namespace quillon::yaml
