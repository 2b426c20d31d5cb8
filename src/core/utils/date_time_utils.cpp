/*
 * Reads dates written in an exact format and gives the current UTC time as a day count. The format
 * is cut into tokens, and each token in turn consumes its part of the text at a shared position,
 * as a number or as literal characters. The numbers collect in a Reading and become a date only
 * when the whole text has been used. Text is handled in UTF-16 units throughout, so positions
 * count those and not bytes.
 */
#include "core/utils/date_time_utils.h"

#include <chrono>
#include <cmath>
#include <optional>

#include "core/base/convert.h"
#include "core/base/unicode.h"

namespace quillon {

namespace {

// Case matters: minutes are "n", while "m" and "H" are literal text.
bool IsFormatLetter(char16_t c) { return c == u'M' || c == u'd' || c == u'h' || c == u'n' || c == u's' || c == u'y'; }

// Cuts the format into runs of one repeated letter and the stretches between them: "dd.MM.yyyy"
// gives "dd", ".", "MM", "." and "yyyy".
std::vector<std::u16string> Tokens(std::u16string_view format) {
  std::vector<std::u16string> tokens;
  std::size_t i = 0;
  while (i < format.size()) {
    const std::size_t start = i;
    const char16_t c = format[i];
    if (IsFormatLetter(c)) {
      while (i < format.size() && format[i] == c) ++i;
    } else {
      while (i < format.size() && !IsFormatLetter(format[i])) ++i;
    }
    tokens.emplace_back(format.substr(start, i - start));
  }
  return tokens;
}

// Position is 0-based here.
bool ReadDigits(std::u16string_view text, std::size_t& position, int fewest, int most, int smallest, int largest,
                int& value) {
  // The longest length that fits wins. With one or two digits and a largest value of 12, "12"
  // reads as 12, but "13" reads as 1 and leaves the 3 for the next token.
  std::optional<std::pair<int, int>> best;  // length, number
  for (int length = std::max(fewest, 0); length <= most; ++length) {
    if (position + std::size_t(length) > text.size()) break;
    int number;
    if (!TryStrToInt(Utf16ToUtf8(text.substr(position, std::size_t(length))), number) || number > largest) break;
    // A number that is too small does not end the search: in "05" with a smallest value of 1, the
    // 0 is passed over and 05 is taken.
    if (number >= smallest) best = {length, number};
  }
  if (!best) return false;
  position += std::size_t(best->first);
  value = best->second;
  return true;
}

// A two-digit or one-digit year placed in the current century or decade, then moved back a
// century when it lies after the pivot.
int CompleteYear(int digits, int unit, int pivotYear, int currentYear) {
  // In 2024 with a pivot of 50 the limit is 2074: "80" becomes 2080 and falls back to 1980, while
  // "30" stays 2030. A pivot outside 0 to 99 is itself the limiting year.
  int year = currentYear / unit * unit + digits;
  const int pivot = pivotYear >= 0 && pivotYear <= 99 ? currentYear + pivotYear : pivotYear;
  if (pivot < year) year -= 100;
  return year;
}

// An empty field means the format had no such token, which differs from a value of 0.
struct Reading {
  std::optional<int> year, month, day, hour, minute, second;
};

// Limits the day by what has been read so far. Without a year the leap year 2000 stands in, so
// that 29 February is not refused too early.
int LongestDay(const Reading& r) {
  if (!r.month) return 31;
  return DaysInMonth(r.year ? *r.year : 2000, *r.month);
}

}  // namespace

bool TDateTimeUtils::TryStrToDateExact(std::string_view text, std::string_view format, int pivotYear,
                                       TDateTime& value) {
  return TryStrToDateExact(text, format, pivotYear, value, CurrentYear());
}

bool TDateTimeUtils::TryStrToDateExact(std::string_view text, std::string_view format, int pivotYear,
                                       TDateTime& value, int currentYear) {
  if (text.empty() || format.empty()) return false;
  const std::u16string units = Utf8ToUtf16(text);
  Reading r;
  std::size_t pos = 0;
  for (const std::u16string& token : Tokens(Utf8ToUtf16(format))) {
    int n = 0;
    bool ok = true;
    if (token == u"hh" || token == u"h") {
      // A doubled letter demands two digits; a single one takes one or two.
      ok = ReadDigits(units, pos, token.size() == 2 ? 2 : 1, 2, 0, 23, n);
      r.hour = n;
    } else if (token == u"nn" || token == u"n") {
      ok = ReadDigits(units, pos, token.size() == 2 ? 2 : 1, 2, 0, 59, n);
      r.minute = n;
    } else if (token == u"ss" || token == u"s") {
      ok = ReadDigits(units, pos, token.size() == 2 ? 2 : 1, 2, 0, 59, n);
      r.second = n;
    } else if (token == u"MM" || token == u"M") {
      ok = ReadDigits(units, pos, token.size() == 2 ? 2 : 1, 2, 1, 12, n);
      r.month = n;
    } else if (token == u"dd" || token == u"d") {
      ok = ReadDigits(units, pos, token.size() == 2 ? 2 : 1, 2, 1, LongestDay(r), n);
      r.day = n;
    } else if (token == u"yyyy" || token == u"yyyyy") {
      ok = ReadDigits(units, pos, 4, 4, 0, 9999, n);
      r.year = n;
    } else if (token == u"yy") {
      ok = ReadDigits(units, pos, 2, 2, 0, 99, n);
      r.year = CompleteYear(n, 100, pivotYear, currentYear);
    } else if (token == u"y") {
      ok = ReadDigits(units, pos, 1, 1, 0, 9, n);
      r.year = CompleteYear(n, 10, pivotYear, currentYear);
    } else if (token == u"MMMM" || token == u"MMM" || token == u"dddd" || token == u"ddd" || token == u"yyy") {
      // Month and day names are not read, so a format that has them fails for every text.
      return false;
    } else {
      ok = std::u16string_view(units).substr(pos).starts_with(token);
      pos += token.size();
    }
    if (!ok) return false;
  }
  // Leftover text fails, and so does a format without a full date, such as one with only a time.
  if (pos != units.size() || !r.year || !r.month || !r.day) return false;
  TDateTime date;
  // Catches days the token limits let through: in "29.02.2023" the day is read before the month is
  // known.
  if (!TryEncodeDate(*r.year, *r.month, *r.day, date)) return false;
  // Without an hour, minutes and seconds are read but dropped; without minutes, seconds count as
  // 0.
  if (r.hour) {
    TDateTime time;
    if (!TryEncodeTime(*r.hour, r.minute.value_or(0), r.minute ? r.second.value_or(0) : 0, 0, time)) return false;
    date = ComposeDateTime(date, time);
  }
  // Set only on success, so a failed call leaves the caller's value alone.
  value = date;
  return true;
}

std::vector<std::string> TDateTimeUtils::TokenizeFormat(std::string_view format) {
  std::vector<std::string> tokens;
  for (const std::u16string& token : Tokens(Utf8ToUtf16(format))) tokens.push_back(Utf16ToUtf8(token));
  return tokens;
}

bool TDateTimeUtils::ReadDigitString(std::string_view text, int& position, int fewest, int most, int smallest,
                                     int largest, int& value) {
  // The caller's position counts from 1 and moves past the digits only when a number was read.
  if (position < 1) return false;
  std::size_t pos = std::size_t(position - 1);
  if (!ReadDigits(Utf8ToUtf16(text), pos, fewest, most, smallest, largest, value)) return false;
  position = static_cast<int>(pos + 1);
  return true;
}

TDateTime TDateTimeUtils::UtcNow() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  // The fraction is the time of day: 43200000 milliseconds after midnight add 0.5.
  return kUnixDateDelta + double(ms) / kMSecsPerDay;
}

TDateTime TDateTimeUtils::UtcToday() { return std::floor(UtcNow()); }

std::string TDateTimeUtils::DateToISO8601(TDateTime value, bool inputIsUTC) {
  // The namespace is needed, because inside the class the plain name would find this method and
  // not the free function.
  return quillon::DateToISO8601(value, inputIsUTC);
}

}  // namespace quillon
