// StringBuilder: a general text builder for host programs, with 0-based indexes counted in
// UTF-16 code units. Appends collect in one growing buffer; editing works in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/exception.h"

namespace quillon {

// A range given to Replace, ToString or Chars that lies outside the text.
QUILLON_DECLARE_EXCEPTION(ArgumentOutOfRangeException, Exception);

class StringBuilder {
 public:
  static constexpr int kMaxCapacity = 2147483647;

  // Capacities are accepted and ignored.
  StringBuilder() = default;
  explicit StringBuilder(int capacity);
  StringBuilder(int capacity, int maxCapacity);
  explicit StringBuilder(std::string_view text, int capacity = 0);
  StringBuilder(std::string_view text, int startIndex, int length, int capacity);
  virtual ~StringBuilder() = default;

  // Out-of-range start indexes and counts are cut to the text; a null pointer adds nothing.
  StringBuilder& Append(std::string_view text);
  StringBuilder& Append(std::string_view text, int startIndex, int count);
  StringBuilder& Append(const char* text);
  StringBuilder& Append(const char* text, int startIndex, int count);
  StringBuilder& Append(char c);
  StringBuilder& Append(char16_t c);
  StringBuilder& Append(char16_t c, int repeatCount);
  StringBuilder& Append(int32_t value);
  StringBuilder& Append(int64_t value);
  StringBuilder& Append(uint32_t value);
  StringBuilder& Append(uint64_t value);
  StringBuilder& Append(bool value);    // "True" or "False"
  StringBuilder& Append(double value);  // the default floating-point text

  // An index outside the text is cut to it.
  StringBuilder& Insert(int index, std::string_view text);
  StringBuilder& Insert(int index, std::string_view text, int repeatCount);
  StringBuilder& Insert(int index, const char* text);
  StringBuilder& Insert(int index, const char* text, int startIndex, int count);
  StringBuilder& Insert(int index, char c);
  StringBuilder& Insert(int index, char16_t c);
  StringBuilder& Insert(int index, int32_t value);
  StringBuilder& Insert(int index, int64_t value);
  StringBuilder& Insert(int index, uint32_t value);
  StringBuilder& Insert(int index, uint64_t value);
  StringBuilder& Insert(int index, bool value);
  StringBuilder& Insert(int index, double value);

  // A range past the end is cut at the end.
  StringBuilder& Remove(int startIndex, int length);

  // Within count characters from startIndex (the whole text without a range); a range outside
  // the text raises ArgumentOutOfRangeException. Text replacement is case-sensitive, takes
  // occurrences that lie wholly inside the range and never matches inserted text again.
  StringBuilder& Replace(char16_t oldChar, char16_t newChar);
  StringBuilder& Replace(char16_t oldChar, char16_t newChar, int startIndex, int count);
  StringBuilder& Replace(std::string_view oldValue, std::string_view newValue);
  StringBuilder& Replace(std::string_view oldValue, std::string_view newValue, int startIndex, int count);

  std::string ToString() const;
  std::string ToString(int startIndex, int length) const;

  char16_t Chars(int index) const;
  void SetChars(int index, char16_t c);
  int Length() const { return static_cast<int>(text_.size()); }
  // Cuts the text, or lengthens it with null characters.
  void SetLength(int length);
  int Capacity() const { return Length(); }
  void SetCapacity(int) {}
  int EnsureCapacity(int) const { return Length(); }
  int MaxCapacity() const { return kMaxCapacity; }

  // False for no builder; otherwise whether both texts are equal.
  bool Equals(const StringBuilder* other) const;
  StringBuilder& Clear();
  // Reverses the characters; a surrogate pair stays one character.
  StringBuilder& Reverse();
  // With the Unicode case tables.
  StringBuilder& LowerCase();
  StringBuilder& UpperCase();
  StringBuilder& FromString(std::string_view text);

 protected:
  std::u16string& Units() { return text_; }
  const std::u16string& Units() const { return text_; }
  // Raises ArgumentOutOfRangeException unless 0 <= startIndex, 0 <= count and
  // startIndex + count <= Length().
  void CheckRange(int startIndex, int count) const;

 private:
  StringBuilder& InsertUnits(int index, std::u16string_view units);

  std::u16string text_;
};

}  // namespace quillon
