#include "core/project/formats/dsl_escape.h"

namespace quillon {
namespace {

bool IsEscaped(char c) { return c == '\\' || c == '"' || c == '+' || c == '=' || c == '>'; }

}  // namespace

std::string EscapeString(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 8);
  for (const char c : text) {
    if (IsEscaped(c)) result += '\\';
    result += c;
  }
  return result;
}

// One pass from left to right: a backslash before an escaped character stands for that
// character; any other backslash stays as it is.
std::string UnEscapeString(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && IsEscaped(text[i + 1])) ++i;
    result += text[i];
  }
  return result;
}

}  // namespace quillon
