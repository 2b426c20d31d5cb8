// Date-times as the run-time library keeps them: a double counting days since 1899-12-30,
// the fraction being the time of day. For negative values the fraction is still the time of
// day, in absolute value (-1.25 is 1899-12-29 06:00). Encoding, decoding, the clock, text
// forms through FormatSettings, Unix time and ISO 8601 text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/format_settings.h"

namespace quillon {

using TDateTime = double;

constexpr double kHoursPerDay = 24;
constexpr double kMinsPerDay = 24 * 60;
constexpr double kSecsPerDay = 24 * 60 * 60;
constexpr double kMSecsPerDay = 24 * 60 * 60 * 1000.0;
// 1970-01-01 as a date-time.
constexpr TDateTime kUnixDateDelta = 25569;

// Calendar (proleptic Gregorian, years 1 to 9999) ----------------------------------------

bool IsLeapYear(int year);
// Days of the month in the year; 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);

// Failures raise EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value);
// Date and time together, respecting the sign convention for dates before 1899-12-30.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       TDateTime& value);
// Joins a date and a time of day the same way.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// Values are rounded to the millisecond first. A value outside years 1 to 9999 (or not a
// number) decodes as year, month and day 0.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond);

// 1 is Sunday, 7 is Saturday.
int DayOfWeek(TDateTime value);
// The ISO 8601 week, 1 to 53: weeks start on Monday, and week 1 holds the year's first
// Thursday, so the first days of January may be in the last week of the year before.
int WeekOfTheYear(TDateTime value);

// Steps and spans -------------------------------------------------------------------------

// The same day and time months later (earlier when negative), the day clipped to the length of
// the target month: 31 January plus one month is the last day of February.
TDateTime IncMonth(TDateTime value, int months);

// A moment as whole days since 0001-01-01 (that day is 1) and milliseconds into its day.
struct TTimeStamp {
  int32_t Time = 0;
  int32_t Date = 0;
};
// Rounds to the millisecond.
TTimeStamp DateTimeToTimeStamp(TDateTime value);
// Milliseconds since the start of the calendar.
int64_t TimeStampToMSecs(const TTimeStamp& stamp);

// Whole units between two moments, never negative: the absolute difference in milliseconds,
// divided by the unit and truncated; a month counts 30.4375 days and a year 365.25.
int64_t MilliSecondsBetween(TDateTime now, TDateTime then);
int64_t SecondsBetween(TDateTime now, TDateTime then);
int64_t MinutesBetween(TDateTime now, TDateTime then);
int64_t HoursBetween(TDateTime now, TDateTime then);
int64_t DaysBetween(TDateTime now, TDateTime then);
int64_t MonthsBetween(TDateTime now, TDateTime then);
int64_t YearsBetween(TDateTime now, TDateTime then);

// The clock, in local time (the process's time zone, TZ) ----------------------------------

TDateTime Now();
TDateTime Date();
TDateTime Time();
int CurrentYear();

// Text ------------------------------------------------------------------------------------

// Format letters (case-insensitive): d dd ddd dddd ddddd (short date) dddddd (long date),
// m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh, n nn, s ss, z zzz,
// am/pm a/p ampm (12-hour clock), c (short date and, when not midnight, long time), t tt,
// "/" and ":" (the settings' separators), and literals in '...' or "...".
// An empty format means "c".
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const FormatSettings& settings = DefaultFormatSettings());
std::string DateTimeToStr(TDateTime value, const FormatSettings& settings = DefaultFormatSettings());
std::string DateToStr(TDateTime value, const FormatSettings& settings = DefaultFormatSettings());
std::string TimeToStr(TDateTime value, const FormatSettings& settings = DefaultFormatSettings());

// Dates are read in the order of the settings' ShortDateFormat with its DateSeparator (a
// missing year is the current one; one or two digits go through TwoDigitYearCenturyWindow);
// a first number of more than two digits is a year (yyyy-mm-dd or yyyy/mm/dd). Times are
// hours, minutes, seconds and a decimal fraction with the TimeSeparator, with AM/PM before
// or after. Failures of the Str* forms raise EConvertError "'<text>' is not a valid date",
// "... is not a valid time", "... is not a valid date and time".
bool TryStrToDate(std::string_view text, TDateTime& value, const FormatSettings& settings = DefaultFormatSettings());
bool TryStrToTime(std::string_view text, TDateTime& value, const FormatSettings& settings = DefaultFormatSettings());
bool TryStrToDateTime(std::string_view text, TDateTime& value,
                      const FormatSettings& settings = DefaultFormatSettings());
TDateTime StrToDate(std::string_view text, const FormatSettings& settings = DefaultFormatSettings());
TDateTime StrToTime(std::string_view text, const FormatSettings& settings = DefaultFormatSettings());
TDateTime StrToDateTime(std::string_view text, const FormatSettings& settings = DefaultFormatSettings());

// Unix time and ISO 8601 ----------------------------------------------------------------

// Whole seconds since 1970-01-01 00:00 UTC. With inputIsUTC false the value is local time.
int64_t DateTimeToUnix(TDateTime value, bool inputIsUTC = true);
TDateTime UnixToDateTime(int64_t seconds, bool returnUTC = true);

// "yyyy-mm-ddThh:nn:ss.zzzZ". With inputIsUTC false the value is local time and the text
// carries the local offset ("+10:00") in place of "Z" unless that offset is zero.
std::string DateToISO8601(TDateTime value, bool inputIsUTC = true);
// Reads yyyy-mm-dd or yyyymmdd, optionally followed by "T" (or a blank) and hh:nn[:ss[.fff]]
// or hhnn[ss], optionally followed by "Z" or an offset (+hh:mm, +hhmm, +hh). A text without a
// zone is UTC. The result is UTC, or local time when returnUTC is false. Failures raise
// EConvertError "'<text>' is not a valid date and time".
TDateTime ISO8601ToDate(std::string_view text, bool returnUTC = true);
bool TryISO8601ToDate(std::string_view text, TDateTime& value, bool returnUTC = true);

// Local time to UTC and back, by the process's time zone rules at that moment.
TDateTime LocalToUniversal(TDateTime local);
TDateTime UniversalToLocal(TDateTime utc);

}  // namespace quillon
