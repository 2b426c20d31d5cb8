/*
 * Puts quotes around texts, takes them off and fills texts to a width. Both quoting functions go
 * through Quote, which strips an existing pair before it adds its own, so quoting twice does not
 * nest quotes.
 */
#include "core/utils/string_quote.h"

#include "core/base/unicode.h"
#include "core/utils/string_chars.h"

namespace quillon {

namespace {

std::string Quote(std::string_view text, bool onlyWhenNeeded, char quote) {
  std::string stripped = StripQuotes(text);
  // Only a blank counts as a need; a text with a tab but no blank comes back stripped and
  // unquoted.
  if (onlyWhenNeeded && stripped.find(' ') == std::string::npos) return stripped;
  std::string result;
  result.reserve(stripped.size() + 2);
  result += quote;
  result += stripped;
  result += quote;
  return result;
}

}  // namespace

std::string StripQuotes(std::string_view text) {
  // Quotes are single bytes, so the text has 3 or more characters exactly when it has a
  // character between its first and last byte.
  if (text.size() >= 3 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
    return std::string(text.substr(1, text.size() - 2));
  }
  return std::string(text);
}

std::string QuoteString(std::string_view text, bool onlyWhenNeeded) { return Quote(text, onlyWhenNeeded, '\''); }

std::string DoubleQuoteString(std::string_view text, bool onlyWhenNeeded) {
  return Quote(text, onlyWhenNeeded, '"');
}

std::string PadString(std::string_view text, int length, bool left, char16_t c) {
  // Computed in 64 bits so that the subtraction cannot overflow; a zero or negative length gives
  // no fill. "é" padded to 3 needs two characters, although it already takes two bytes.
  const long long missing = static_cast<long long>(length) - static_cast<long long>(Utf16Length(text));
  if (missing <= 0) return std::string(text);
  const std::string piece = CharToUtf8(c);
  std::string fill;
  fill.reserve(piece.size() * std::size_t(missing));
  for (long long i = 0; i < missing; ++i) fill += piece;
  return left ? fill + std::string(text) : std::string(text) + fill;
}

std::string SpaceString(int count) { return count > 0 ? std::string(std::size_t(count), ' ') : std::string(); }

}  // namespace quillon
