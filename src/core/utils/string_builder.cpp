/*
 * Builds and edits text held as UTF-16 code units in text_, converting from UTF-8 on the way in
 * and back in ToString. Strings and numbers are turned into units first, and the Insert overloads
 * all end in InsertUnits. Two range policies apply: Append, Insert and Remove cut positions and
 * counts to the text, while Replace, Chars, SetChars and ToString with a range call CheckRange and
 * throw. The editing methods, apart from SetChars and SetLength, return the builder itself so that
 * calls can be chained.
 */
#include "core/utils/string_builder.h"

#include <algorithm>
#include <cstring>

#include "core/base/convert.h"
#include "core/base/unicode.h"

namespace quillon {

namespace {

// The part of units from startIndex, count long, both cut to the text.
std::u16string_view Part(std::u16string_view units, int startIndex, int count) {
  // Negative values are raised to 0 before the cast, which would turn them into huge numbers. For
  // "hello", start 3 and count 10 give "lo"; start -2 and count 3 give "hel", as the count is not
  // shortened by the part before the text.
  const std::size_t start = std::min(std::size_t(std::max(startIndex, 0)), units.size());
  return units.substr(start, std::size_t(std::max(count, 0)));
}

std::u16string NumberText(std::string_view text) { return Utf8ToUtf16(text); }

}  // namespace

StringBuilder::StringBuilder(int) {}
StringBuilder::StringBuilder(int, int) {}
StringBuilder::StringBuilder(std::string_view text, int) { Append(text); }
StringBuilder::StringBuilder(std::string_view text, int startIndex, int length, int) {
  Append(text, startIndex, length);
}

StringBuilder& StringBuilder::Append(std::string_view text) {
  text_ += Utf8ToUtf16(text);
  return *this;
}

StringBuilder& StringBuilder::Append(std::string_view text, int startIndex, int count) {
  // Part returns a view into the converted temporary, which lives until the end of this statement,
  // long enough to be copied.
  text_ += Part(Utf8ToUtf16(text), startIndex, count);
  return *this;
}

// A string_view must not be built from a null pointer, so null is sorted out first.
StringBuilder& StringBuilder::Append(const char* text) { return text ? Append(std::string_view(text)) : *this; }

StringBuilder& StringBuilder::Append(const char* text, int startIndex, int count) {
  return text ? Append(std::string_view(text), startIndex, count) : *this;
}

// The byte becomes one code unit and is not read as UTF-8: 0xE9 gives U+00E9. Without the unsigned
// step a signed char would widen to 0xFFE9.
StringBuilder& StringBuilder::Append(char c) { return Append(static_cast<char16_t>(static_cast<unsigned char>(c))); }

StringBuilder& StringBuilder::Append(char16_t c) {
  text_ += c;
  return *this;
}

StringBuilder& StringBuilder::Append(char16_t c, int repeatCount) {
  // A negative count would become a huge size in the cast, so it adds nothing, like 0.
  if (repeatCount > 0) text_.append(std::size_t(repeatCount), c);
  return *this;
}

StringBuilder& StringBuilder::Append(int32_t value) { return Append(IntToStr(value)); }
StringBuilder& StringBuilder::Append(int64_t value) { return Append(IntToStr(value)); }
StringBuilder& StringBuilder::Append(uint32_t value) { return Append(UIntToStr(value)); }
StringBuilder& StringBuilder::Append(uint64_t value) { return Append(UIntToStr(value)); }
StringBuilder& StringBuilder::Append(bool value) { return Append(BoolToStr(value, true)); }
StringBuilder& StringBuilder::Append(double value) { return Append(FloatToStr(value)); }

StringBuilder& StringBuilder::InsertUnits(int index, std::u16string_view units) {
  // With 5 units in the text, index 9 inserts at 5, the end, and index -1 at 0.
  const std::size_t at = std::min(std::size_t(std::max(index, 0)), text_.size());
  text_.insert(at, units);
  return *this;
}

StringBuilder& StringBuilder::Insert(int index, std::string_view text) { return InsertUnits(index, Utf8ToUtf16(text)); }

StringBuilder& StringBuilder::Insert(int index, std::string_view text, int repeatCount) {
  const std::u16string once = Utf8ToUtf16(text);
  // The repeated text is assembled first, so the tail of text_ is moved only once. A count of 0 or
  // less leaves it empty and inserts nothing.
  std::u16string repeated;
  for (int i = 0; i < repeatCount; ++i) repeated += once;
  return InsertUnits(index, repeated);
}

StringBuilder& StringBuilder::Insert(int index, const char* text) {
  return text ? Insert(index, std::string_view(text)) : *this;
}

StringBuilder& StringBuilder::Insert(int index, const char* text, int startIndex, int count) {
  return text ? InsertUnits(index, Part(Utf8ToUtf16(text), startIndex, count)) : *this;
}

StringBuilder& StringBuilder::Insert(int index, char c) {
  const char16_t unit = static_cast<unsigned char>(c);
  // The view refers to a local variable, which is enough because InsertUnits copies the unit
  // before returning.
  return InsertUnits(index, std::u16string_view(&unit, 1));
}

StringBuilder& StringBuilder::Insert(int index, char16_t c) { return InsertUnits(index, std::u16string_view(&c, 1)); }
StringBuilder& StringBuilder::Insert(int index, int32_t value) { return InsertUnits(index, NumberText(IntToStr(value))); }
StringBuilder& StringBuilder::Insert(int index, int64_t value) { return InsertUnits(index, NumberText(IntToStr(value))); }
StringBuilder& StringBuilder::Insert(int index, uint32_t value) {
  return InsertUnits(index, NumberText(UIntToStr(value)));
}
StringBuilder& StringBuilder::Insert(int index, uint64_t value) {
  return InsertUnits(index, NumberText(UIntToStr(value)));
}
StringBuilder& StringBuilder::Insert(int index, bool value) {
  return InsertUnits(index, NumberText(BoolToStr(value, true)));
}
StringBuilder& StringBuilder::Insert(int index, double value) {
  return InsertUnits(index, NumberText(FloatToStr(value)));
}

StringBuilder& StringBuilder::Remove(int startIndex, int length) {
  // erase throws for a start beyond the end but accepts the end itself, so the start is limited to
  // the size; erase cuts an excessive length by itself.
  const std::size_t start = std::min(std::size_t(std::max(startIndex, 0)), text_.size());
  text_.erase(start, std::size_t(std::max(length, 0)));
  return *this;
}

void StringBuilder::CheckRange(int startIndex, int count) const {
  // The sum is formed in 64 bits because two large int values could overflow. A start equal to
  // Length() passes with a count of 0.
  if (startIndex < 0 || count < 0 || int64_t{startIndex} + count > Length()) {
    throw ArgumentOutOfRangeException("Argument out of range");
  }
}

StringBuilder& StringBuilder::Replace(char16_t oldChar, char16_t newChar) {
  return Replace(oldChar, newChar, 0, Length());
}

StringBuilder& StringBuilder::Replace(char16_t oldChar, char16_t newChar, int startIndex, int count) {
  CheckRange(startIndex, count);
  const auto first = text_.begin() + startIndex;
  std::replace(first, first + count, oldChar, newChar);
  return *this;
}

StringBuilder& StringBuilder::Replace(std::string_view oldValue, std::string_view newValue) {
  return Replace(oldValue, newValue, 0, Length());
}

StringBuilder& StringBuilder::Replace(std::string_view oldValue, std::string_view newValue, int startIndex,
                                      int count) {
  CheckRange(startIndex, count);
  const std::u16string from = Utf8ToUtf16(oldValue);
  // An empty search text would match at each position without using up any text, and the loop
  // below would not end.
  if (from.empty()) return *this;
  const std::u16string to = Utf8ToUtf16(newValue);
  // The range end is kept as an offset into the changing text. Replacing "X" by "YY" in "aXbX"
  // with start 0 and count 2 begins with end 2; the match at 1 gives "aYYbX" and end 3, so the X
  // now at 4 lies outside and stays.
  std::size_t end = std::size_t(startIndex) + std::size_t(count);
  for (std::size_t at = text_.find(from, std::size_t(startIndex)); at != std::u16string::npos && at + from.size() <= end;
       at = text_.find(from, at)) {
    text_.replace(at, from.size(), to);
    // Continues behind the inserted text, so a new value that contains the old one is not replaced
    // again.
    at += to.size();
    // Subtracting first cannot go below zero, since the match ended at or before end.
    end = end - from.size() + to.size();
  }
  return *this;
}

std::string StringBuilder::ToString() const { return Utf16ToUtf8(text_); }

std::string StringBuilder::ToString(int startIndex, int length) const {
  CheckRange(startIndex, length);
  return Utf16ToUtf8(std::u16string_view(text_).substr(std::size_t(startIndex), std::size_t(length)));
}

char16_t StringBuilder::Chars(int index) const {
  // A count of 1 makes the check refuse index == Length(), where there is no unit to read.
  CheckRange(index, 1);
  return text_[std::size_t(index)];
}

void StringBuilder::SetChars(int index, char16_t c) {
  CheckRange(index, 1);
  text_[std::size_t(index)] = c;
}

// A negative length counts as 0 and empties the text.
void StringBuilder::SetLength(int length) { text_.resize(std::size_t(std::max(length, 0)), u'\0'); }

// Compares unit by unit, so a difference in case makes the texts unequal.
bool StringBuilder::Equals(const StringBuilder* other) const { return other != nullptr && other->text_ == text_; }

StringBuilder& StringBuilder::Clear() {
  text_.clear();
  return *this;
}

StringBuilder& StringBuilder::Reverse() {
  std::reverse(text_.begin(), text_.end());
  // A reversed pair reads low-high: swap it back so the character survives.
  for (std::size_t i = 0; i + 1 < text_.size(); ++i) {
    // The pair D83D DE00 reads DE00 D83D after the reversal; a low unit followed by a high one is
    // therefore put back in order.
    if (text_[i] >= 0xDC00 && text_[i] <= 0xDFFF && text_[i + 1] >= 0xD800 && text_[i + 1] <= 0xDBFF) {
      std::swap(text_[i], text_[i + 1]);
      // Steps over the restored pair; otherwise its low half could be swapped with an unpaired
      // high surrogate behind it.
      ++i;
    }
  }
  return *this;
}

StringBuilder& StringBuilder::LowerCase() {
  // The case function works on UTF-8, so the whole text is converted, changed and converted back,
  // replacing text_ instead of editing it in place.
  text_ = Utf8ToUtf16(UnicodeLower(Utf16ToUtf8(text_)));
  return *this;
}

StringBuilder& StringBuilder::UpperCase() {
  text_ = Utf8ToUtf16(UnicodeUpper(Utf16ToUtf8(text_)));
  return *this;
}

StringBuilder& StringBuilder::FromString(std::string_view text) {
  // Emptying the builder first makes the new text replace the old content instead of following it.
  Clear();
  return Append(text);
}

}  // namespace quillon
