#include "core/utils/quillon_string_builder.h"

#include <string>

#include "core/base/exception.h"
#include "core/base/unicode.h"

namespace quillon {

namespace {

char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

bool MatchesAt(const std::u16string& text, std::size_t at, const std::u16string& value) {
  if (at + value.size() > text.size()) return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (FoldAscii(text[at + i]) != FoldAscii(value[i])) return false;
  }
  return true;
}

}  // namespace

TQuillonStringBuilder& TQuillonStringBuilder::ReplaceNoCase(std::string_view oldValue, std::string_view newValue) {
  return ReplaceNoCase(oldValue, newValue, 0, Length());
}

TQuillonStringBuilder& TQuillonStringBuilder::ReplaceNoCase(std::string_view oldValue, std::string_view newValue,
                                                            int startIndex, int count) {
  if (count == 0) return *this;
  if (startIndex < 0) throw ERangeError("Parameter StartIndex cannot be a negative value");
  if (count < 0) throw ERangeError("Parameter Count cannot be a negative value");
  if (int64_t{startIndex} + count > Length()) {
    throw ERangeError("Input buffer exceeded for StartIndex = " + std::to_string(startIndex) +
                      " and Count = " + std::to_string(count));
  }
  const std::u16string from = Utf8ToUtf16(oldValue);
  if (from.empty()) return *this;
  const std::u16string to = Utf8ToUtf16(newValue);
  std::u16string& text = Units();
  std::size_t end = std::size_t(startIndex) + std::size_t(count);
  for (std::size_t at = std::size_t(startIndex); at < end;) {
    if (!MatchesAt(text, at, from)) {
      ++at;
      continue;
    }
    text.replace(at, from.size(), to);
    at += to.size();
    // The range ends where it did in the text before the change.
    end = end + to.size() >= from.size() ? end + to.size() - from.size() : 0;
  }
  return *this;
}

}  // namespace quillon
