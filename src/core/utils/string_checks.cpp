/*
 * Stateless tests on a text; the Boolean and number checks run the engine's own conversions and
 * keep only whether they succeed.
 */
#include "core/utils/string_checks.h"

#include "core/base/convert.h"
#include "core/base/unicode.h"

namespace quillon {

bool DoesStringHaveWhitespace(std::string_view text) { return text.find_first_of("\t\n\r ") != std::string_view::npos; }

bool IsStringMultiline(std::string_view text) {
  const std::size_t lf = text.find('\n');
  return lf != std::string_view::npos && lf + 1 < text.size();
}

bool StrIsBool(std::string_view text) {
  bool value;
  return TryStrToBool(text, value);
}

bool StrIsFloat(std::string_view text) {
  double value;
  return TryStrToFloat(text, value);
}

bool StrIsInt(std::string_view text) {
  int value;
  return TryStrToInt(text, value);
}

// One UTF-16 unit takes at most three UTF-8 bytes, so the size test spares longer texts the count.
bool StrIsChr(std::string_view text) { return text.size() <= 3 && Utf16Length(text) == 1; }

}  // namespace quillon
