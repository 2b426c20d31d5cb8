/*
 * Converts between ISO 8601 text and date-time values, whose whole part counts days and whose
 * fraction gives the time of day. Parsing cuts off the zone, then splits date from time, checks
 * the ranges and builds the value with EncodeDate and EncodeTime; formatting goes through
 * DecodeDateTime. Zone shifts are done on a linear millisecond count, because the fraction of a
 * negative value points away from zero and plain addition would go wrong there. The local offset
 * comes from the C library's time zone state, which tzset refreshes before each use.
 */
#include "libs/yaml/date_utils.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "core/base/exception.h"
#include "libs/yaml/exceptions.h"
#include "libs/yaml/text_forms.h"

namespace quillon::yaml {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are taken to start in March, so January and February belong to the year before and a
  // leap day falls at the very end.
  y -= m <= 2;
  // Rounds towards minus infinity, so yoe stays within 0 to 399 for negative years too.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  // Moves day 0 from 1970-01-01 to 0000-03-01, the start of a 400-year era of 146097 days, so that
  // the steps of DaysFromCivil can be undone.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

// Works out at -25569, the mirror of kUnixEpochDay, since 1899-12-30 lies before 1970-01-01.
constexpr std::int64_t kEpochDays = DaysFromCivil(1899, 12, 30);  // day 0 of date-time values
constexpr std::int64_t kUnixEpochDay = 25569;                  // 1970-01-01 as a date-time day

bool IsLeapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// A date-time as milliseconds on a straight line (negative values keep their time of day
// counting forward from midnight), and back.
std::int64_t ToLinearMs(TDateTime value) {
  // For -1.25 the day is -1 and the fraction 0.25, giving -86400000 + 21600000 = -64800000, which
  // is 06:00 on day -1. A fraction that rounds up to a full day carries into the next one.
  const double day = std::trunc(value);
  const double ms = std::round(std::fabs(value - day) * kMsPerDay);
  return static_cast<std::int64_t>(day) * kMsPerDay + static_cast<std::int64_t>(ms);
}

TDateTime FromLinearMs(std::int64_t linear) {
  std::int64_t day = linear / kMsPerDay;
  std::int64_t ms = linear % kMsPerDay;
  // Division truncates towards zero, so a negative remainder borrows a day: -64800000 becomes day
  // -1 with 21600000 ms, and then -1.25 again.
  if (ms < 0) {
    ms += kMsPerDay;
    --day;
  }
  const double fraction = static_cast<double>(ms) / kMsPerDay;
  return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

// The local zone's offset from UTC in whole minutes at a UTC instant, and at a local time.
int LocalOffsetAtUtc(std::int64_t linearUtcMs) {
  tzset();
  std::int64_t ms = linearUtcMs - kUnixEpochDay * kMsPerDay;
  // Rounds down for instants before 1970 as well: -1 ms gives second -1, not 0.
  std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}

int LocalOffsetAtLocal(std::int64_t linearLocalMs) {
  tzset();
  const TDateTimeParts p = DecodeDateTime(FromLinearMs(linearLocalMs));
  std::tm t{};
  t.tm_year = p.Year - 1900;
  t.tm_mon = p.Month - 1;
  t.tm_mday = p.Day;
  t.tm_hour = p.Hour;
  t.tm_min = p.Minute;
  t.tm_sec = p.Second;
  // Leaves it to mktime to find out whether daylight saving time applies at that local time.
  t.tm_isdst = -1;
  // -1 is also the valid result for one second before the epoch, so it alone does not prove a
  // failure.
  if (std::mktime(&t) == static_cast<std::time_t>(-1) && t.tm_gmtoff == 0) return 0;
  return static_cast<int>(t.tm_gmtoff / 60);
}

// Copy semantics of the platform: 1-based start, clipped to the text.
std::string_view Copy(std::string_view text, std::size_t start, std::size_t count) {
  if (start < 1 || start > text.size()) return {};
  return text.substr(start - 1, count);
}

int IntOr(std::string_view text, int fallback) {
  std::int32_t value;
  return TryTextToInt32(text, value) ? value : fallback;
}

void AppendPadded(std::string& out, int value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out += digits;
}

TDateTime ParseISO8601(std::string_view input, bool wantUtc) {
  std::string_view text = TrimText(input);
  if (text.empty()) return 0;

  bool hasZone = false;
  int offsetMinutes = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    // A hyphen counts as a zone sign only from the eleventh character on, which leaves the hyphens
    // of 2024-01-15 alone. Searching from the end reaches the zone before the date.
    if (c == 'Z' || c == '+' || (c == '-' && i + 1 > 10)) {
      hasZone = true;
      std::string_view zone = text.substr(i);
      text = text.substr(0, i);
      if (c != 'Z') {
        std::string_view rest = zone.substr(1);
        int hours = 0;
        int minutes = 0;
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) {
          hours = IntOr(rest.substr(0, 2), 0);
          if (rest.size() > 2) minutes = IntOr(rest.substr(2, 2), 0);
        } else {
          hours = IntOr(rest.substr(0, colon), 0);
          minutes = IntOr(rest.substr(colon + 1, 2), 0);
        }
        offsetMinutes = hours * 60 + minutes;
        // -03:30 gives 3 * 60 + 30 = 210 and then -210; negating the sum keeps the minutes on the
        // same side as the hours.
        if (c == '-') offsetMinutes = -offsetMinutes;
      }
      break;
    }
  }

  std::string_view datePart = text;
  std::string_view timePart;
  std::size_t split = text.find_first_of("Tt");
  if (split == std::string_view::npos) split = text.find(' ');
  if (split != std::string_view::npos) {
    datePart = text.substr(0, split);
    timePart = text.substr(split + 1);
  }

  int year, month, day;
  // Parts are read from fixed columns. A year that does not convert becomes 0 and fails the range
  // check below, while a month or day falls back to 1.
  if (datePart.find('-') != std::string_view::npos) {
    year = IntOr(Copy(datePart, 1, 4), 0);
    month = IntOr(Copy(datePart, 6, 2), 1);
    day = IntOr(Copy(datePart, 9, 2), 1);
  } else {
    if (datePart.size() != 8) throw EYAMLException("Invalid ISO 8601 date format: " + std::string(input));
    year = IntOr(Copy(datePart, 1, 4), 0);
    month = IntOr(Copy(datePart, 5, 2), 1);
    day = IntOr(Copy(datePart, 7, 2), 1);
  }

  int hour = 0, minute = 0, second = 0, millisecond = 0;
  if (!timePart.empty()) {
    std::size_t dot = timePart.find('.');
    if (dot == std::string_view::npos) dot = timePart.find(',');
    if (dot != std::string_view::npos) {
      int scale = 100;
      // Reads at most three digits by place value: .5 gives 500 and .1239 gives 123, cut and not
      // rounded.
      for (std::size_t i = dot + 1; i < timePart.size() && i <= dot + 3; ++i) {
        const char c = timePart[i];
        if (c < '0' || c > '9') break;
        millisecond += (c - '0') * scale;
        scale /= 10;
      }
      timePart = timePart.substr(0, dot);
    }
    if (timePart.find(':') != std::string_view::npos) {
      hour = IntOr(Copy(timePart, 1, 2), 0);
      if (timePart.size() > 4) minute = IntOr(Copy(timePart, 4, 2), 0);
      if (timePart.size() > 7) second = IntOr(Copy(timePart, 7, 2), 0);
    } else {
      hour = IntOr(Copy(timePart, 1, 2), 0);
      if (timePart.size() > 3) minute = IntOr(Copy(timePart, 3, 2), 0);
      if (timePart.size() > 5) second = IntOr(Copy(timePart, 5, 2), 0);
    }
  }

  // A day of 31 passes here for any month; EncodeDate then checks it against the real length of
  // the month.
  if (year <= 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    throw EYAMLException("Invalid date/time values in ISO 8601 string: " + std::string(input));

  TDateTime value;
  try {
    value = EncodeDate(year, month, day);
    if (hour || minute || second || millisecond)
      value = ComposeDateTime(value, EncodeTime(hour, minute, second, millisecond));
  } catch (const Exception& e) {
    throw EYAMLException("Error creating datetime from ISO 8601 string \"" + std::string(input) + "\": " + e.Message());
  }

  std::int64_t linear = ToLinearMs(value);
  if (hasZone) {
    // The zone's offset is taken off first, so linear is UTC when LocalOffsetAtUtc looks it up:
    // 10:00+01:00 is 09:00 UTC.
    linear -= static_cast<std::int64_t>(offsetMinutes) * 60000;
    if (!wantUtc) linear += static_cast<std::int64_t>(LocalOffsetAtUtc(linear)) * 60000;
  } else {
    if (!wantUtc) return value;
    linear -= static_cast<std::int64_t>(LocalOffsetAtLocal(linear)) * 60000;
  }
  return FromLinearMs(linear);
}

std::string FormatISO8601(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  std::string out;
  AppendPadded(out, p.Year, 4);
  out += '-';
  AppendPadded(out, p.Month, 2);
  out += '-';
  AppendPadded(out, p.Day, 2);
  out += 'T';
  AppendPadded(out, p.Hour, 2);
  out += ':';
  AppendPadded(out, p.Minute, 2);
  out += ':';
  AppendPadded(out, p.Second, 2);
  if (p.Millisecond != 0) {
    out += '.';
    AppendPadded(out, p.Millisecond, 3);
  }
  return out;
}

}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
  // The month is tested before DaysInMonth runs, which keeps its table index in range.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    throw EConvertError("Invalid argument to date encode");
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochDays);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    throw EConvertError("Invalid argument to time encode");
  // The largest input, 23:59:59.999, gives 86399999 / 86400000, so the result stays below 1.
  return static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / kMsPerDay;
}

// Only the whole part of date and the fraction of time are used: -1 and 0.25 give -1.25.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  const double day = std::trunc(date);
  const double fraction = std::fabs(time - std::trunc(time));
  return day < 0 ? day - fraction : day + fraction;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  const std::int64_t linear = ToLinearMs(value);
  std::int64_t day = linear / kMsPerDay;
  std::int64_t ms = linear % kMsPerDay;
  if (ms < 0) {
    ms += kMsPerDay;
    --day;
  }
  TDateTimeParts p{};
  CivilFromDays(day + kEpochDays, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

TDateTime TYAMLDateUtils::ISO8601StrToLocalDateTime(std::string_view text) { return ParseISO8601(text, false); }

TDateTime TYAMLDateUtils::ISO8601StrToUTCDateTime(std::string_view text) { return ParseISO8601(text, true); }

std::string TYAMLDateUtils::LocalDateToISO8601Str(TDateTime value) {
  if (value == 0) return {};
  std::string out = FormatISO8601(value);
  const int offset = LocalOffsetAtLocal(ToLinearMs(value));
  if (offset != 0) {
    // The sign is written by hand and the parts are taken from the absolute value, as an offset of
    // -30 minutes would lose its sign in the hours: -30 / 60 is 0.
    out += offset > 0 ? '+' : '-';
    AppendPadded(out, std::abs(offset) / 60, 2);
    out += ':';
    AppendPadded(out, std::abs(offset) % 60, 2);
  }
  return out;
}

std::string TYAMLDateUtils::UTCDateToISO8601Str(TDateTime value) {
  if (value == 0) return {};
  return FormatISO8601(value) + "Z";
}

}  // namespace quillon::yaml
