#include "plugins/file/text/text_find_pattern.h"

#include "core/base/unicode.h"
#include "core/utils/regular_expression.h"

namespace quillon {

std::string BuildTextFindPattern(std::string_view text, const TTextFindPatternOptions& options) {
  if (options.RegularExpression) return std::string(text);
  std::string pattern = RegEx::Escape(text, options.Wildcards);
  if (options.WholeWords) {
    pattern = "\\b" + pattern + "\\b";
  } else if (options.WholeLines) {
    pattern = "^" + pattern + "$";
  }
  if (!options.CaseSensitive) pattern = "(?i)" + pattern;
  return pattern;
}

std::string ShortFindText(std::string_view text) {
  const std::size_t lineEnd = text.find("\r\n");
  if (lineEnd != std::string_view::npos) text = text.substr(0, lineEnd);
  if (Utf16Length(text) <= 10) return std::string(text);
  return std::string(text.substr(0, Utf16IndexToByteOffset(text, 8))) + "...";
}

std::string KeepWholeMatchTokensLiteral(std::string_view replacement) {
  std::string text(replacement);
  for (const std::string_view token : {"$0", "$&", "${0}", "${&}"}) {
    std::string escaped;
    std::size_t start = 0;
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, start)) {
      escaped.append(text, start, at - start);
      escaped += '\\';
      escaped += token;
      start = at + token.size();
    }
    escaped.append(text, start);
    text = std::move(escaped);
  }
  return text;
}

}  // namespace quillon
