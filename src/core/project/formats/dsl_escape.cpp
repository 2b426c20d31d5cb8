#include "core/project/formats/dsl_escape.h"

#include "core/utils/string_replace.h"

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

// Five replacements over the whole text, in this order: stored files rely on it. On values
// written by hand it differs from one pass: two backslashes and "=" end as a plain "=".
std::string UnEscapeString(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string result = SuperFastStringReplace(text, "\\\\", "\\", TReplaceFlags{rfReplaceAll});
  result = SuperFastStringReplace(result, "\\\"", "\"", TReplaceFlags{rfReplaceAll});
  result = SuperFastStringReplace(result, "\\+", "+", TReplaceFlags{rfReplaceAll});
  result = SuperFastStringReplace(result, "\\=", "=", TReplaceFlags{rfReplaceAll});
  return SuperFastStringReplace(result, "\\>", ">", TReplaceFlags{rfReplaceAll});
}

}  // namespace quillon
