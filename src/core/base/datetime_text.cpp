// Date-times to and from text: the format letters of FormatDateTime and the scanner behind
// StrToDate/StrToTime/StrToDateTime, both driven by one FormatSettings.
#include <cmath>

#include "core/base/datetime.h"
#include "core/base/exception.h"
#include "core/base/names.h"

namespace quillon {

namespace {

// The length test comes first because it also keeps pos within the text; substr throws for a
// position past the end.
bool StartsWithText(std::string_view text, std::size_t pos, std::string_view word) {
  return pos + word.size() <= text.size() && SameText(text.substr(pos, word.size()), word);
}

// Decodes the value once, then walks the format and adds to a single buffer. Nested formats go
// through the same Append and share the decoded fields. The settings are held by reference and
// must outlive the writer.
class DateTimeWriter {
 public:
  DateTimeWriter(TDateTime value, const FormatSettings& settings) : value_(value), settings_(settings) {
    DecodeDateTime(value, year_, month_, day_, hour_, minute_, second_, msec_);
  }

  // Moves the buffer out, so call it once, after the last Append.
  std::string Take() { return std::move(out_); }

  // Nested formats (ddddd, c, t) may refer to further formats once; deeper levels are dropped
  // so that a format naming itself cannot recurse forever.
  void Append(std::string_view format, int level) {
    if (level >= 2) return;
    // Remembers letters only, so a separator or quoted text after the hour changes nothing: in
    // "h:mm" the colon leaves H in place and mm means minutes. In "h:mm mm" the second run follows
    // N and is the month.
    char lastToken = ' ';
    std::size_t i = 0;
    while (i < format.size()) {
      const char starter = format[i];
      char token = ToUpperAscii(starter);
      if (token >= 'A' && token <= 'Z') {
        // "m" right after an hour means minutes, as in "h:mm".
        if (token == 'M' && lastToken == 'H') token = 'N';
        lastToken = token;
      }
      ++i;
      // Swallows the rest of a run and answers its length. The position is already past the first
      // letter, hence n starts at 1. The comparison is exact, so "Mm" is two runs of one letter.
      auto count = [&] {
        std::size_t n = 1;
        while (i < format.size() && format[i] == starter) {
          ++i;
          ++n;
        }
        return n;
      };
      switch (token) {
        case 'Y': {
          const std::size_t n = count();
          // The year 2007 gives "07" for one or two letters and "2007" for three or more.
          if (n <= 2) {
            Number(year_ % 100, 2);
          } else {
            Number(year_, 4);
          }
          break;
        }
        case 'M': {
          const std::size_t n = count();
          // One or two letters write the number, three the short name, more the long name. A month
          // of 0 has no name and would index before the arrays, so the name forms write nothing
          // for it.
          if (n <= 2) {
            Number(month_, int(n));
          } else if (month_ >= 1) {
            out_ += n == 3 ? settings_.ShortMonthNames[month_ - 1] : settings_.LongMonthNames[month_ - 1];
          }
          break;
        }
        case 'D': {
          const std::size_t n = count();
          const int weekDay = DayOfWeek(value_) - 1;
          if (n <= 2) {
            Number(day_, int(n));
          } else if (n == 3) {
            out_ += settings_.ShortDayNames[weekDay];
          } else if (n == 4) {
            out_ += settings_.LongDayNames[weekDay];
          } else if (n == 5) {
            Append(settings_.ShortDateFormat, level + 1);
          } else {
            Append(settings_.LongDateFormat, level + 1);
          }
          break;
        }
        case 'H': {
          const std::size_t n = count();
          int hour = hour_;
          // The position is past the hour's own run here, so the search does not stop at it. On
          // the 12-hour clock 0 is written as 12 and 13 as 1, while 12 stays.
          if (TwelveHourClockFollows(format, i)) {
            if (hour == 0) {
              hour = 12;
            } else if (hour > 12) {
              hour -= 12;
            }
          }
          Number(hour, n > 2 ? 2 : int(n));
          break;
        }
        case 'N': {
          const std::size_t n = count();
          Number(minute_, n > 2 ? 2 : int(n));
          break;
        }
        case 'S': {
          const std::size_t n = count();
          Number(second_, n > 2 ? 2 : int(n));
          break;
        }
        case 'Z': {
          const std::size_t n = count();
          Number(msec_, n > 3 ? 3 : int(n));
          break;
        }
        case 'T':
          Append(count() == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat, level + 1);
          break;
        case 'A':
          // AmPm needs the position of the letter itself, which i has already passed, and answers
          // where to go on.
          i = AmPm(format, i - 1);
          break;
        case 'C':
          // The length does not matter, but the run must be swallowed, or "cc" would write the
          // value twice.
          count();
          Append(settings_.ShortDateFormat, level + 1);
          // A value at exactly midnight shows its date alone.
          if (hour_ != 0 || minute_ != 0 || second_ != 0 || msec_ != 0) {
            out_ += ' ';
            Append(settings_.LongTimeFormat, level + 1);
          }
          break;
        case '/':
          if (settings_.DateSeparator != '\0') out_ += settings_.DateSeparator;
          break;
        case ':':
          if (settings_.TimeSeparator != '\0') out_ += settings_.TimeSeparator;
          break;
        case '\'':
        case '"': {
          // Only the same kind of quote closes the literal, so an apostrophe can stand inside
          // double quotes. Without a closing quote the rest of the format is literal.
          const std::size_t close = format.find(starter, i);
          const std::size_t end = close == std::string_view::npos ? format.size() : close;
          out_.append(format.substr(i, end - i));
          i = close == std::string_view::npos ? format.size() : close + 1;
          break;
        }
        default:
          out_ += starter;
          break;
      }
    }
  }

 private:
  // The width is a minimum: 7 in width 2 gives "07", while 123 in width 1 stays "123".
  void Number(int value, int width) {
    std::string digits = std::to_string(value);
    if (digits.size() < static_cast<std::size_t>(width)) out_.append(std::size_t(width) - digits.size(), '0');
    out_ += digits;
  }

  // An hour is on the 12-hour clock when an AM/PM marker follows before the next hour.
  static bool TwelveHourClockFollows(std::string_view format, std::size_t pos) {
    // Letters inside quotes are skipped. The first unquoted a decides, marker or not, and an
    // unquoted h before it ends the search: in "h h am/pm" only the second hour is on the 12-hour
    // clock.
    char quote = '\0';
    for (; pos < format.size(); ++pos) {
      const char c = format[pos];
      if (quote != '\0') {
        if (c == quote) quote = '\0';
        continue;
      }
      if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == 'a' || c == 'A') {
        return StartsWithText(format, pos, "am/pm") || StartsWithText(format, pos, "a/p") ||
               StartsWithText(format, pos, "ampm");
      } else if (c == 'h' || c == 'H') {
        return false;
      }
    }
    return false;
  }

  // Writes the marker starting at pos and answers the position after it.
  std::size_t AmPm(std::string_view format, std::size_t pos) {
    const bool pm = hour_ >= 12;
    if (StartsWithText(format, pos, "am/pm")) {
      out_.append(format.substr(pos + (pm ? 3 : 0), 2));  // keeps the case written in the format
      return pos + 5;
    }
    if (StartsWithText(format, pos, "a/p")) {
      out_ += format[pos + (pm ? 2 : 0)];
      return pos + 3;
    }
    if (StartsWithText(format, pos, "ampm")) {
      out_ += pm ? settings_.TimePMString : settings_.TimeAMString;
      return pos + 4;
    }
    // Must be tested before "aaa", which would match the same text and leave one letter over.
    if (StartsWithText(format, pos, "aaaa")) {
      out_ += settings_.LongDayNames[DayOfWeek(value_) - 1];
      return pos + 4;
    }
    if (StartsWithText(format, pos, "aaa")) {
      out_ += settings_.ShortDayNames[DayOfWeek(value_) - 1];
      return pos + 3;
    }
    out_ += format[pos];
    return pos + 1;
  }

  TDateTime value_;
  const FormatSettings& settings_;
  int year_, month_, day_, hour_, minute_, second_, msec_;
  std::string out_;
};

enum class DateOrder { MDY, DMY, YMD };

// The first d, m or y decides: "dd/mm/yyyy" is DMY and "yyyy-mm-dd" is YMD. A format with none of
// them counts as MDY.
DateOrder GetDateOrder(std::string_view shortDateFormat) {
  for (char c : shortDateFormat) {
    switch (ToUpperAscii(c)) {
      case 'D': return DateOrder::DMY;
      case 'M': return DateOrder::MDY;
      case 'Y': return DateOrder::YMD;
      default: break;
    }
  }
  return DateOrder::MDY;
}

// Reads from left to right, with pos_ as the place all the scans share. A failed scan may leave
// pos_ advanced, so another reading of the same text has to start from the beginning. ScanDate and
// ScanTime stop after what they understand; the caller checks AtEnd to refuse leftover text.
class DateTimeScanner {
 public:
  DateTimeScanner(std::string_view text, const FormatSettings& settings) : text_(text), settings_(settings) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  void Reset() { pos_ = 0; }

  bool ScanDate(TDateTime& date) {
    int n1, n2, n3, l1, l2, l3;
    if (!ScanNumber(n1, l1)) return false;
    // A first number of more than two digits is a year, also in the form yyyy-mm-dd.
    char separator = settings_.DateSeparator;
    if (!ScanChar(separator)) {
      separator = '-';
      // With '/' in the settings, "2024-03-05" passes and "05-03-24" does not. The separator
      // accepted here is also the one expected before the third number.
      if (l1 <= 2 || !ScanChar(separator)) return false;
    }
    if (!ScanNumber(n2, l2)) return false;
    int year, month, day, yearLength = 4;
    const DateOrder order = GetDateOrder(settings_.ShortDateFormat);
    if (ScanChar(separator)) {
      if (!ScanNumber(n3, l3)) return false;
      if (l1 > 2 || order == DateOrder::YMD) {
        year = n1, yearLength = l1, month = n2, day = n3;
      } else if (order == DateOrder::DMY) {
        year = n3, yearLength = l3, month = n2, day = n1;
      } else {
        year = n3, yearLength = l3, month = n1, day = n2;
      }
      // Two-digit years fall in the hundred years that begin window years before the current one.
      // In 2025 with a window of 50 the base is 1975: 80 becomes 1980, while 30 first becomes
      // 1930, lies before the base and moves to 2030. A window of 0 keeps the current century.
      if (yearLength <= 2) {
        const int window = settings_.TwoDigitYearCenturyWindow;
        const int centuryBase = CurrentYear() - window;
        year += centuryBase / 100 * 100;
        if (window > 0 && year < centuryBase) year += 100;
      }
    } else {
      year = CurrentYear();
      if (order == DateOrder::DMY) {
        day = n1, month = n2;
      } else {
        month = n1, day = n2;
      }
    }
    // Both are optional, so the result is ignored. Swallowing them lets AtEnd hold after trailing
    // blanks and leaves pos_ at the start of a time that follows.
    ScanChar(separator);
    ScanBlanks();
    return TryEncodeDate(year, month, day, date);
  }

  bool ScanTime(TDateTime& time) {
    int baseHour = -1;
    // The marker may stand before or after the time; baseHour stays -1 until one is found, and
    // only then is the second place tried.
    if (ScanString(settings_.TimeAMString) || ScanString("AM")) {
      baseHour = 0;
    } else if (ScanString(settings_.TimePMString) || ScanString("PM")) {
      baseHour = 12;
    }
    if (baseHour >= 0) ScanBlanks();
    int hour, minute = 0, second = 0, msec = 0, length;
    if (!ScanNumber(hour, length)) return false;
    if (ScanChar(settings_.TimeSeparator)) {
      if (!ScanNumber(minute, length)) return false;
      if (ScanChar(settings_.TimeSeparator)) {
        if (!ScanNumber(second, length)) return false;
        if (ScanChar(settings_.DecimalSeparator) && !ScanFraction(msec)) return false;
      }
    }
    if (baseHour < 0) {
      if (ScanString(settings_.TimeAMString) || ScanString("AM")) {
        baseHour = 0;
      } else if (ScanString(settings_.TimePMString) || ScanString("PM")) {
        baseHour = 12;
      }
    }
    if (baseHour >= 0) {
      // With a marker the hour must be 1 to 12, and 12 counts as 0 before the base is added: 12 AM
      // gives 0, 12 PM gives 12 and 3 PM gives 15.
      if (hour == 0 || hour > 12) return false;
      if (hour == 12) hour = 0;
      hour += baseHour;
    }
    ScanBlanks();
    return TryEncodeTime(hour, minute, second, msec, time);
  }

 private:
  bool ScanBlanks() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    return pos_ != start;
  }

  // One to four digits, after blanks.
  bool ScanNumber(int& value, int& length) {
    ScanBlanks();
    const std::size_t start = pos_;
    value = 0;
    // The limit of four digits keeps the value at 9999 or less, so it cannot overflow; a fifth
    // digit stays in the text. The length counts leading zeros, which lets ScanDate tell "0024"
    // from "24".
    while (pos_ < text_.size() && pos_ - start < 4 && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + (text_[pos_++] - '0');
    }
    length = int(pos_ - start);
    return length > 0;
  }

  // Digits after the decimal separator as a fraction of a second, to the millisecond.
  bool ScanFraction(int& msec) {
    const std::size_t start = pos_;
    // The scale reaches 0 after three digits, so later ones are read but add nothing: "5" gives
    // 500 and "1239" gives 123, cut off rather than rounded.
    int scale = 100;
    msec = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      msec += (text_[pos_++] - '0') * scale;
      scale /= 10;
    }
    return pos_ != start;
  }

  bool ScanChar(char c) {
    // A blank separator needs its own test, as the skipping below would swallow it and then find
    // no match.
    if (c == ' ' && ScanBlanks()) return true;
    ScanBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool ScanString(std::string_view word) {
    // An empty marker would match anywhere without moving pos_, and every time would seem to carry
    // it.
    if (word.empty()) return false;
    ScanBlanks();
    if (!StartsWithText(text_, pos_, word)) return false;
    pos_ += word.size();
    return true;
  }

  std::string_view text_;
  const FormatSettings& settings_;
  std::size_t pos_ = 0;
};

std::string QuotedLiteral(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '\'';
  result += text;
  result += '\'';
  return result;
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& settings) {
  DateTimeWriter writer(value, settings);
  writer.Append(format.empty() ? std::string_view("C") : format, 0);
  return writer.Take();
}

std::string DateTimeToStr(TDateTime value, const FormatSettings& settings) {
  return FormatDateTime("c", value, settings);
}

std::string DateToStr(TDateTime value, const FormatSettings& settings) {
  return FormatDateTime("ddddd", value, settings);
}

std::string TimeToStr(TDateTime value, const FormatSettings& settings) {
  return FormatDateTime("tt", value, settings);
}

// Scans into a local, so value keeps its old content when the scan fails or text is left over.
bool TryStrToDate(std::string_view text, TDateTime& value, const FormatSettings& settings) {
  DateTimeScanner scanner(text, settings);
  TDateTime date;
  if (!scanner.ScanDate(date) || !scanner.AtEnd()) return false;
  value = date;
  return true;
}

bool TryStrToTime(std::string_view text, TDateTime& value, const FormatSettings& settings) {
  DateTimeScanner scanner(text, settings);
  TDateTime time;
  if (!scanner.ScanTime(time) || !scanner.AtEnd()) return false;
  value = time;
  return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime& value, const FormatSettings& settings) {
  DateTimeScanner scanner(text, settings);
  TDateTime date, time = 0;
  // Text with no date at its start, such as "10:30" with '/' as date separator, is read again from
  // the beginning as a time alone. Once a date is found, the rest must be empty or a time that
  // reaches the end; a date alone gets time 0.
  if (!scanner.ScanDate(date)) return TryStrToTime(text, value, settings);
  if (!scanner.AtEnd() && (!scanner.ScanTime(time) || !scanner.AtEnd())) return false;
  value = ComposeDateTime(date, time);
  return true;
}

// The throwing forms accept exactly what their Try forms accept and quote the refused text in the
// message.
TDateTime StrToDate(std::string_view text, const FormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDate(text, value, settings)) throw EConvertError(QuotedLiteral(text) + " is not a valid date");
  return value;
}

TDateTime StrToTime(std::string_view text, const FormatSettings& settings) {
  TDateTime value;
  if (!TryStrToTime(text, value, settings)) throw EConvertError(QuotedLiteral(text) + " is not a valid time");
  return value;
}

TDateTime StrToDateTime(std::string_view text, const FormatSettings& settings) {
  TDateTime value;
  if (!TryStrToDateTime(text, value, settings)) {
    throw EConvertError(QuotedLiteral(text) + " is not a valid date and time");
  }
  return value;
}

}  // namespace quillon
