/*
 * Finds a time stamp anywhere in a text by trying the whole pattern at each offset in turn and
 * taking the first that fits. Each try gets a new Matcher, since a failed one may already have
 * moved past part of the text. The date-time and time-of-day readers share MatchTime for the clock
 * part.
 */
#include "core/utils/time_stamp_text.h"


namespace quillon {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor that matches one fixed shape of digits and punctuation from a start offset.
class Matcher {
 public:
  Matcher(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}

  // Exactly n digits.
  bool Digits(std::size_t n, int& value) {
    // Checking the length first keeps the loop inside the text. The cursor moves only on success,
    // but value may hold a partial number after a failure.
    if (pos_ + n > text_.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!IsDigit(text_[pos_ + i])) return false;
      value = value * 10 + (text_[pos_ + i] - '0');
    }
    pos_ += n;
    return true;
  }
  // One or more digits; the text of them.
  bool Run(std::string_view& digits) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    // The view points into the searched text and is valid only as long as that text is.
    digits = text_.substr(start, pos_ - start);
    return !digits.empty();
  }
  bool Literal(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_;
};

// The first three digits of a fraction as milliseconds: "5" is 500, "12345" is 123.
int FractionMilliseconds(std::string_view digits) {
  int ms = 0;
  // Missing digits count as zero and those past the third are dropped without rounding.
  for (std::size_t i = 0; i < 3; ++i) ms = ms * 10 + (i < digits.size() ? digits[i] - '0' : 0);
  return ms;
}

struct TimeOfDay {
  int hour, minute, second, millisecond;
};

bool MatchTime(Matcher& m, TimeOfDay& t) {
  std::string_view fraction;
  // The order of the calls is the pattern itself, and the first mismatch ends it. At least one
  // fraction digit is required, so "10:20:30" alone does not match.
  if (!m.Digits(2, t.hour) || !m.Literal(':') || !m.Digits(2, t.minute) || !m.Literal(':') ||
      !m.Digits(2, t.second) || !m.Literal('.') || !m.Run(fraction)) {
    return false;
  }
  t.millisecond = FractionMilliseconds(fraction);
  return true;
}

}  // namespace

TDateTime StrUTCDateToDateTime(std::string_view text) {
  for (std::size_t start = 0; start < text.size(); ++start) {
    Matcher m(text, start);
    int year, month, day;
    TimeOfDay t;
    std::string_view offset;
    // Both parts of the offset go into the same variable because only their presence matters. A
    // stamp ending in "Z" or with a negative offset does not fit.
    if (m.Digits(4, year) && m.Literal('-') && m.Digits(2, month) && m.Literal('-') && m.Digits(2, day) &&
        m.Literal('T') && MatchTime(m, t) && m.Literal('+') && m.Run(offset) && m.Literal(':') && m.Run(offset)) {
      // An exception for an impossible date leaves from here, so later stamps in the text are not
      // tried.
      return EncodeDateTime(year, month, day, t.hour, t.minute, t.second, t.millisecond);
    }
  }
  return 0;
}

int64_t StrUTCTimeToTime(std::string_view text) {
  for (std::size_t start = 0; start < text.size(); ++start) {
    Matcher m(text, start);
    TimeOfDay t;
    if (MatchTime(m, t)) {
      // "09:05:02.5" gives 32400000 + 300000 + 2000 + 500 = 32702500. Midnight gives 0, the same
      // as no match.
      return int64_t{t.hour} * 3'600'000 + int64_t{t.minute} * 60'000 + int64_t{t.second} * 1'000 + t.millisecond;
    }
  }
  return 0;
}

}  // namespace quillon
