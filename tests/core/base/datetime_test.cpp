/*
 * Checks date and time values, held as a double of days since 1899-12-30, through encoding,
 * decoding, formatting, parsing, Unix seconds and ISO 8601 text. Most tests walk a table and trace
 * the current row, so a failure names its input. The calendar tests pin encoding to literal day
 * numbers, and later tables build their expected values with those same encoders. Tests that
 * depend on local time use a fixture that changes the process-wide TZ variable and puts it back.
 */
#include "core/base/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "core/base/exception.h"

namespace quillon {
namespace {

// Sets the process's time zone for one test and restores it afterwards.
class DateTimeZone : public ::testing::Test {
 protected:
  // The C library caches the zone, so tzset must follow setenv for local conversions to see the
  // change. The 1 lets it overwrite a TZ already set.
  void SetZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  void SetUp() override {
    const char* previous = std::getenv("TZ");
    // Copied into a string because a later setenv or unsetenv may invalidate the pointer getenv
    // returned.
    if (previous) saved_ = previous;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      // A TZ that was absent is removed again, not set to empty text, since the C library treats
      // the two differently.
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Without a value when TZ was not set, which an empty string could not tell apart.
  std::optional<std::string> saved_;
};

struct EncodeCase {
  int year, month, day;
  double value;
};

TEST(DateTimeCalendar, DayNumbersAroundTheEpoch) {
  // 1900-03-01 shows that 1900 has no leap day: January 1 is 2, February 1 is 33, and 28 days
  // later comes 61.
  const EncodeCase cases[] = {
      {1899, 12, 30, 0},      {1899, 12, 31, 1},       {1899, 12, 29, -1},     {1900, 1, 1, 2},
      {1900, 3, 1, 61},       {1970, 1, 1, 25569},     {2000, 1, 1, 36526},    {2024, 2, 29, 45351},
      {1, 1, 1, -693593},     {9999, 12, 31, 2958465}, {1800, 1, 1, -36522},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    // Whole day numbers are exact in a double, so plain equality is enough.
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.value);
    int y, m, d;
    DecodeDate(c.value, y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
  }
}

TEST(DateTimeCalendar, EveryDayRoundTrips) {
  // Runs from 0001-01-01 towards 9999-12-31 in weekly steps, about 522,000 dates. The assertion
  // inside stops at the first mismatch instead of reporting thousands.
  for (int64_t day = -693593; day <= 2958465; day += 7) {
    int y, m, d;
    DecodeDate(double(day), y, m, d);
    ASSERT_EQ(EncodeDate(y, m, d), double(day)) << day;
  }
}

TEST(DateTimeCalendar, LeapYearsAndInvalidDates) {
  // Centuries are leap years only when 400 divides them, hence 1600 and 2000 but not 1900 or 2100.
  const std::pair<int, bool> years[] = {{1900, false}, {2000, true}, {2024, true}, {2023, false},
                                        {2100, false}, {1600, true}, {4, true},    {1, false}};
  for (const auto& [year, leap] : years) {
    EXPECT_EQ(IsLeapYear(year), leap) << year;
    EXPECT_EQ(DaysInMonth(year, 2), leap ? 29 : 28) << year;
  }
  EXPECT_EQ(DaysInMonth(2024, 4), 30);
  // A month outside the year yields 0 days rather than an exception.
  EXPECT_EQ(DaysInMonth(2024, 13), 0);

  struct Bad { int y, m, d; };
  // Besides impossible days and months, the years on either side of the accepted range 1 to 9999
  // are refused.
  const Bad bad[] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31}, {2024, 1, 0}, {0, 1, 1}, {10000, 1, 1}};
  for (const auto& b : bad) {
    // The 42 must survive: a failed attempt leaves the caller's variable untouched.
    TDateTime value = 42;
    EXPECT_FALSE(TryEncodeDate(b.y, b.m, b.d, value)) << b.y << "-" << b.m << "-" << b.d;
    EXPECT_EQ(value, 42);
  }
  try {
    EncodeDate(2023, 2, 29);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to date encode");
  }
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeDateTime(2023, 2, 29, 0, 0, 0, 0), EConvertError);
}

TEST(DateTimeCalendar, TimesAndNegativeDates) {
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  // Before the epoch the fraction still counts forward from midnight.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  // The time is subtracted when the day is negative. A plain sum would give -0.75, which reads as
  // 18:00 on 1899-12-30 instead of 06:00 on the 29th.
  EXPECT_EQ(ComposeDateTime(-1, 0.25), -1.25);

  struct DecodeCase {
    double value;
    int y, m, d, h, n, s, ms;
  };
  // The day is the value cut towards zero and the time is the size of the fraction: -2.75 is day
  // -2, December 28, at 0.75 of a day, 18:00. So -0.25 falls on day 0, the same moment as 0.25. In
  // the last row the rounding must carry into the date, from February 29 to March 1.
  const DecodeCase cases[] = {
      {-1.25, 1899, 12, 29, 6, 0, 0, 0},
      {-0.25, 1899, 12, 30, 6, 0, 0, 0},
      {-2.75, 1899, 12, 28, 18, 0, 0, 0},
      {2.5, 1900, 1, 1, 12, 0, 0, 0},
      {EncodeDateTime(2024, 12, 31, 23, 59, 59, 999), 2024, 12, 31, 23, 59, 59, 999},
      {45351.0 + 0.99999999999, 2024, 3, 1, 0, 0, 0, 0},  // rounds to the next midnight
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    int y, m, d, h, n, s, ms;
    DecodeDateTime(c.value, y, m, d, h, n, s, ms);
    EXPECT_EQ(std::vector<int>({y, m, d, h, n, s, ms}), std::vector<int>({c.y, c.m, c.d, c.h, c.n, c.s, c.ms}));
  }
  int y, m, d;
  // Values that are no date, such as NaN or one far out of range, decode to zeros. The variables
  // start uninitialised, so the zero must have been written by the call.
  DecodeDate(std::nan(""), y, m, d);
  EXPECT_EQ(y, 0);
  DecodeDate(1e300, y, m, d);
  EXPECT_EQ(m, 0);
}

TEST(DateTimeCalendar, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(DayOfWeek(0), 7);                       // 1899-12-30, a Saturday
  EXPECT_EQ(DayOfWeek(1), 1);                       // Sunday
  // Cutting towards zero gives day -1, a Friday; rounding down to -2 would give Thursday.
  EXPECT_EQ(DayOfWeek(-1.25), 6);                   // Friday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 1)), 6);  // Friday
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);     // Monday
}

struct IsoWeekCase {
  int year, month, day;
  int week;
};

class DateTimeIsoWeek : public ::testing::TestWithParam<IsoWeekCase> {};

TEST_P(DateTimeIsoWeek, WeekHoldsItsThursday) {
  const IsoWeekCase c = GetParam();
  EXPECT_EQ(WeekOfTheYear(EncodeDate(c.year, c.month, c.day)), c.week);
  // The last minute of a day belongs to the same week as its midnight, so the time must not push
  // the date on.
  EXPECT_EQ(WeekOfTheYear(ComposeDateTime(EncodeDate(c.year, c.month, c.day), EncodeTime(23, 59, 0, 0))), c.week);
}

// A week takes its number from the year its Thursday lies in. For 2024-06-15 that Thursday is June
// 13, day 165 of the year, and 164 / 7 + 1 in whole numbers is 24.
INSTANTIATE_TEST_SUITE_P(Calendar, DateTimeIsoWeek,
                         ::testing::Values(IsoWeekCase{2020, 12, 31, 53},  // Thursday of a 53-week year
                                           IsoWeekCase{2021, 1, 1, 53},    // Friday: still 2020's last week
                                           IsoWeekCase{2021, 1, 3, 53},    // Sunday
                                           IsoWeekCase{2021, 1, 4, 1},     // Monday: week 1
                                           IsoWeekCase{2018, 12, 31, 1},   // Monday: week 1 of 2019
                                           IsoWeekCase{2024, 12, 30, 1},   // Monday: week 1 of 2025
                                           IsoWeekCase{2026, 1, 1, 1},     // Thursday
                                           IsoWeekCase{2024, 6, 15, 24},
                                           IsoWeekCase{2015, 12, 31, 53},  // leap year starting Thursday
                                           IsoWeekCase{1899, 12, 29, 52},  // before the epoch
                                           IsoWeekCase{1, 1, 1, 1}));      // a Monday

struct FormatCase {
  const char* format;
  const char* text;
};

TEST(DateTimeFormat, FormatLetters) {
  const TDateTime value = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
  // The letter m means minutes after an hour and the month otherwise, so "h:mm" gives 14:07 but
  // "mm" alone gives 03. A 12-hour marker changes the hour written before it, so the formatter has
  // to know of it in advance; a quoted 'a' is plain text and doesn't count. "am/pm" keeps the case
  // it is written in. An empty format acts like "c", the short date followed by the long time.
  const FormatCase cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 14:07:09.045"},
      {"d/m/yy", "5/3/24"},
      {"dd/mm/yyyy", "05/03/2024"},
      {"y yyy", "24 2024"},
      {"ddd, mmm d", "Tue, Mar 5"},
      {"dddd mmmm", "Tuesday March"},
      {"DDDD MMMM", "Tuesday March"},
      {"ddddd", "3/5/2024"},
      {"dddddd", "Tuesday, March 5, 2024"},
      {"h:mm", "14:07"},
      {"hh:mm:ss", "14:07:09"},
      {"mm", "03"},
      {"h:mm am/pm", "2:07 pm"},
      {"hh:nn AM/PM", "02:07 PM"},
      {"h a/p", "2 p"},
      {"h ampm", "2 PM"},
      {"h 'a' ampm", "2 a PM"},
      {"t", "2:07 PM"},
      {"tt", "2:07:09 PM"},
      {"c", "3/5/2024 2:07:09 PM"},
      {"", "3/5/2024 2:07:09 PM"},
      {"'yyyy' yyyy", "yyyy 2024"},
      {"\"at\" h", "at 14"},
      {"'unterminated", "unterminated"},
      {"z zz zzz", "45 45 045"},
      {"s ss n nn", "9 09 7 07"},
      {"aaaa aaa", "Tuesday Tue"},
      {"x-q_é", "x-q_é"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatDateTime(c.format, value), c.text);
  }
}

TEST(DateTimeFormat, TwelveHourClockAndSeparators) {
  const TDateTime day = EncodeDate(2024, 3, 5);
  // On the 12-hour clock both hour 0 and hour 12 are shown as 12, and only the marker tells them
  // apart.
  EXPECT_EQ(FormatDateTime("h:nn am/pm", day + EncodeTime(0, 30, 0, 0)), "12:30 am");
  EXPECT_EQ(FormatDateTime("h:nn am/pm", day + EncodeTime(12, 30, 0, 0)), "12:30 pm");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", day), "00:00:00");
  EXPECT_EQ(FormatDateTime("hh h", day + 0.75), "18 18") << "no marker after the hour";

  FormatSettings s;
  s.DateSeparator = '-';
  s.TimeSeparator = '.';
  s.ShortDateFormat = "dd/mm/yyyy";
  s.LongTimeFormat = "hh:nn:ss";
  // The slash and colon in a format stand for the configured separators, so "dd/mm/yyyy" comes out
  // with dashes and "hh:nn:ss" with dots.
  EXPECT_EQ(FormatDateTime("c", day + 0.75, s), "05-03-2024 18.00.00");
  // A value at exact midnight is written as the date alone.
  EXPECT_EQ(DateTimeToStr(day, s), "05-03-2024");
}

TEST(DateTimeFormat, ShortFormsAndNegativeDates) {
  EXPECT_EQ(DateTimeToStr(0), "12/30/1899");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "3/5/2024");
  EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5) + 0.5), "3/5/2024");
  EXPECT_EQ(TimeToStr(0.5), "12:00:00 PM");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
  EXPECT_EQ(DateTimeToStr(-1.25), "12/29/1899 6:00:00 AM");
  // A short date format naming itself must not recurse without end.
  FormatSettings s;
  s.ShortDateFormat = "ddddd";
  // The inner "ddddd" expands to nothing, which leaves the whole result empty.
  EXPECT_EQ(FormatDateTime("ddddd", 0, s), "");
}

// Works out the expected year from the current one, so the tests don't go stale. Two digits mean
// the one matching year in the hundred that start 50 years ago.
int CompleteTwoDigitYear(int yy) {
  const int base = CurrentYear() - 50;
  // If the current year were 2024, base would be 1974: 24 first becomes 1924, which is below base
  // and moves to 2024, while 80 becomes 1980 and stays.
  int year = yy + base / 100 * 100;
  return year < base ? year + 100 : year;
}

// An empty value marks text that the parser must refuse.
struct ParseCase {
  const char* text;
  std::optional<TDateTime> value;
};

TEST(DateTimeParse, DatesFollowTheShortFormat) {
  // The default order is month, day, year, but a four-digit year in front is accepted with dashes
  // or slashes, as long as both separators match. A missing year means the current one. Two digits
  // go through the century window, while "0024" is taken literally as year 24. Anything left over
  // after the date, even a valid time, makes it fail.
  const ParseCase cases[] = {
      {"3/5/2024", EncodeDate(2024, 3, 5)},
      {" 03/05/2024 ", EncodeDate(2024, 3, 5)},
      {"3 / 5 / 2024", EncodeDate(2024, 3, 5)},
      {"2/29/2024", EncodeDate(2024, 2, 29)},
      {"2024-03-05", EncodeDate(2024, 3, 5)},
      {"2024/03/05", EncodeDate(2024, 3, 5)},
      {"12/30/1899", 0.0},
      {"1/1/0001", EncodeDate(1, 1, 1)},
      {"3/5", EncodeDate(CurrentYear(), 3, 5)},
      {"3/5/24", EncodeDate(CompleteTwoDigitYear(24), 3, 5)},
      {"3/5/80", EncodeDate(CompleteTwoDigitYear(80), 3, 5)},
      {"3/5/0024", EncodeDate(24, 3, 5)},
      {"2/29/2023", std::nullopt},
      {"13/5/2024", std::nullopt},
      {"3-5-2024", std::nullopt},
      {"2024-03/05", std::nullopt},
      {"3/5/2024x", std::nullopt},
      {"3/5/2024 10:00", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"3/", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Zero is itself a valid result, 12/30/1899, so the start value lies outside the table and
    // reveals a success that wrote nothing.
    TDateTime value = -999;
    ASSERT_EQ(TryStrToDate(c.text, value), c.value.has_value());
    if (c.value) {
      EXPECT_EQ(value, *c.value);
    }
  }
}

TEST(DateTimeParse, OtherOrdersAndSeparators) {
  FormatSettings dmy;
  dmy.ShortDateFormat = "dd.mm.yyyy";
  dmy.DateSeparator = '.';
  EXPECT_EQ(StrToDate("5.3.2024", dmy), EncodeDate(2024, 3, 5));
  // With two parts, the day still comes first, as the format orders it.
  EXPECT_EQ(StrToDate("5.3", dmy), EncodeDate(CurrentYear(), 3, 5));
  TDateTime value;
  EXPECT_FALSE(TryStrToDate("3/5/2024", value, dmy));

  FormatSettings ymd;
  ymd.ShortDateFormat = "yyyy/mm/dd";
  // A "yyyy" in the format doesn't stop two typed digits from being completed to a full year.
  EXPECT_EQ(StrToDate("24/3/5", ymd), EncodeDate(CompleteTwoDigitYear(24), 3, 5));

  FormatSettings noWindow;
  noWindow.TwoDigitYearCenturyWindow = 0;
  // A window of 0 puts the two digits in the current century, even when that lies far ahead: in
  // 2024, 99 would be 2099.
  EXPECT_EQ(StrToDate("1/1/99", noWindow), EncodeDate(CurrentYear() / 100 * 100 + 99, 1, 1));
}

TEST(DateTimeParse, Times) {
  // With a marker, before or after the time, the hour must be 1 to 12, so "13:00 PM" and "0:00 AM"
  // fail and 12 AM is midnight. Digits after the point are a decimal fraction: ".5" is 500
  // milliseconds and ".045" is 45. A separator with nothing behind it is an error.
  const ParseCase cases[] = {
      {"14:07", EncodeTime(14, 7, 0, 0)},
      {"14:07:09", EncodeTime(14, 7, 9, 0)},
      {"14", EncodeTime(14, 0, 0, 0)},
      {"2:07 PM", EncodeTime(14, 7, 0, 0)},
      {"2:07:09 pm", EncodeTime(14, 7, 9, 0)},
      {"12:00 AM", 0.0},
      {"12:00 PM", 0.5},
      {"AM 9:00", EncodeTime(9, 0, 0, 0)},
      {"14:07:09.5", EncodeTime(14, 7, 9, 500)},
      {"14:07:09.045", EncodeTime(14, 7, 9, 45)},
      {" 14:07 ", EncodeTime(14, 7, 0, 0)},
      {"13:00 PM", std::nullopt},
      {"0:00 AM", std::nullopt},
      {"25:00", std::nullopt},
      {"10:60", std::nullopt},
      {"14:", std::nullopt},
      {"14:07:09.", std::nullopt},
      {"", std::nullopt},
      {"noon", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime value = -999;
    ASSERT_EQ(TryStrToTime(c.text, value), c.value.has_value());
    if (c.value) {
      // The tolerance is under a tenth of a microsecond, expressed in days.
      EXPECT_NEAR(value, *c.value, 1e-12);
    }
  }
}

TEST(DateTimeParse, DatesWithTimes) {
  // A time alone lands on day 0. In the 1899 row the date is negative, so six hours must turn -1
  // into -1.25, not -0.75.
  const ParseCase cases[] = {
      {"3/5/2024 14:07:09", EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)},
      {"3/5/2024 2:07 PM", EncodeDateTime(2024, 3, 5, 14, 7, 0, 0)},
      {"2024-03-05 14:07", EncodeDateTime(2024, 3, 5, 14, 7, 0, 0)},
      {"3/5/2024", EncodeDate(2024, 3, 5)},
      {"14:07", EncodeTime(14, 7, 0, 0)},
      {"12/29/1899 6:00", -1.25},
      {"3/5/2024 x", std::nullopt},
      {"3/5/2024 14:07 junk", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime value = -999;
    ASSERT_EQ(TryStrToDateTime(c.text, value), c.value.has_value());
    if (c.value) {
      // Larger day numbers leave fewer bits for the time, so the tolerance is wider than for times
      // alone, yet still below a tenth of a millisecond.
      EXPECT_NEAR(value, *c.value, 1e-9);
    }
  }
}

TEST(DateTimeParse, TextRoundTrips) {
  // All values are whole seconds, because the default text carries no milliseconds. They include a
  // midnight, which is written without a time, a date before the epoch, and both ends of the
  // calendar.
  const TDateTime values[] = {EncodeDateTime(2024, 3, 5, 14, 7, 9, 0), EncodeDate(2000, 2, 29),
                              EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), EncodeDateTime(1, 1, 1, 23, 59, 59, 0),
                              EncodeDateTime(9999, 12, 31, 0, 0, 1, 0)};
  for (TDateTime v : values) {
    const std::string text = DateTimeToStr(v);
    EXPECT_NEAR(StrToDateTime(text), v, 1e-9) << text;
  }
}

TEST(DateTimeParse, ErrorsNameTheText) {
  try {
    StrToDate("31/31/2024");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'31/31/2024' is not a valid date");
  }
  try {
    StrToTime("x");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid time");
  }
  try {
    StrToDateTime("y");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'y' is not a valid date and time");
  }
}

TEST(DateTimeUnix, SecondsSince1970) {
  // The -1.25 row is one day back from day 0 and then six hours forward, hence -86400 + 21600.
  const std::pair<TDateTime, int64_t> cases[] = {
      {kUnixDateDelta, 0},
      {EncodeDate(2024, 3, 1) + 0.5, 1709294400},
      {EncodeDate(1969, 12, 31), -86400},
      {0, -2209161600},
      {-1.25, -2209161600 - 86400 + 21600},
      {EncodeDate(1, 1, 1), -62135596800},
  };
  for (const auto& [value, seconds] : cases) {
    EXPECT_EQ(DateTimeToUnix(value), seconds) << value;
    // Exact equality holds because these times are 0, a half or a quarter of a day, which a double
    // stores without rounding.
    EXPECT_EQ(UnixToDateTime(seconds), value) << seconds;
  }
  EXPECT_EQ(DateTimeToUnix(kUnixDateDelta + EncodeTime(0, 0, 1, 999)), 1) << "whole seconds, truncated";
}

TEST_F(DateTimeZone, LocalTimeFollowsTZ) {
  // POSIX zone text counts west of Greenwich as positive, so -10 means ten hours ahead of UTC.
  SetZone("AEST-10");
  const TDateTime noon = EncodeDate(2024, 3, 1) + 0.5;
  // The false says the value is local time: 10:00 here is midnight UTC, second 0.
  EXPECT_EQ(DateTimeToUnix(kUnixDateDelta + EncodeTime(10, 0, 0, 0), false), 0);
  EXPECT_EQ(UnixToDateTime(0, false), kUnixDateDelta + EncodeTime(10, 0, 0, 0));
  EXPECT_NEAR(LocalToUniversal(noon), EncodeDate(2024, 3, 1) + EncodeTime(2, 0, 0, 0), 1e-9);
  EXPECT_NEAR(UniversalToLocal(noon), EncodeDate(2024, 3, 1) + EncodeTime(22, 0, 0, 0), 1e-9);

  const TDateTime now = Now();
  const TDateTime fromClock = UnixToDateTime(std::time(nullptr), false);
  // The two clock reads happen apart and std::time drops the fraction of a second, so they may
  // differ slightly.
  EXPECT_NEAR(now, fromClock, 2.0 / kSecsPerDay);
  EXPECT_EQ(Date(), std::trunc(Now()));
  EXPECT_LT(Time(), 1.0);

  // A stamp is the encoding of its own parts, to the bit, whichever second it falls in.
  for (int i = 0; i < 2000; ++i) {
    const TDateTime stamp = Now();
    int year, month, day, hour, minute, second, millisecond;
    DecodeDateTime(stamp, year, month, day, hour, minute, second, millisecond);
    // Equality to the bit holds only if Now assembles its value with the same arithmetic as the
    // encoder.
    ASSERT_EQ(stamp, EncodeDateTime(year, month, day, hour, minute, second, millisecond)) << i;
  }
}

TEST_F(DateTimeZone, ISO8601Text) {
  const TDateTime noon = EncodeDate(2024, 3, 1) + 0.5;
  EXPECT_EQ(DateToISO8601(noon, true), "2024-03-01T12:00:00.000Z");
  // Before the epoch a later time of day is a smaller number, so the 7 milliseconds are
  // subtracted.
  EXPECT_EQ(DateToISO8601(-1.25 - EncodeTime(0, 0, 0, 7)), "1899-12-29T06:00:00.007Z");
  SetZone("AEST-10");
  EXPECT_EQ(DateToISO8601(noon, false), "2024-03-01T12:00:00.000+10:00");
  // Daylight time starts on the second Sunday in March, so March 1 has -05:00 and July 1 -04:00.
  // The offset must come from the date being written, not from today.
  SetZone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(DateToISO8601(noon, false), "2024-03-01T12:00:00.000-05:00");
  EXPECT_EQ(DateToISO8601(EncodeDate(2024, 7, 1), false), "2024-07-01T00:00:00.000-04:00");
  SetZone("UTC0");
  // A local offset of zero is written as Z, not as +00:00.
  EXPECT_EQ(DateToISO8601(noon, false), "2024-03-01T12:00:00.000Z");
}

TEST_F(DateTimeZone, ReadsISO8601) {
  const TDateTime noon = EncodeDate(2024, 3, 1) + 0.5;
  // The offset is taken off to reach UTC: 22:00 at +10:00 and 07:00 at -05 are both noon. Text
  // without a zone is read as UTC. Months and days need two digits, and an offset needs whole
  // pairs, so "+1" fails.
  const ParseCase cases[] = {
      {"2024-03-01T12:00:00.000Z", noon},
      {"2024-03-01T12:00:00Z", noon},
      {"2024-03-01T12:00", noon},
      {"2024-03-01 12:00:00", noon},
      {"20240301T120000Z", noon},
      {"2024-03-01T22:00:00+10:00", noon},
      {"2024-03-01T22:00:00+1000", noon},
      {"2024-03-01T07:00:00-05", noon},
      {"2024-03-01T12:00:00.5Z", noon + EncodeTime(0, 0, 0, 500)},
      {"2024-03-01", EncodeDate(2024, 3, 1)},
      {"1899-12-29T06:00:00Z", -1.25},
      {"2024-13-01", std::nullopt},
      {"2024-02-30", std::nullopt},
      {"2024-03-01T25:00", std::nullopt},
      {"2024-3-1", std::nullopt},
      {"2024-03-01T12:00:00+1", std::nullopt},
      {"2024-03-01T12:00:00+10:", std::nullopt},
      {"2024-03-01T12:00:00Zjunk", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime value = -999;
    ASSERT_EQ(TryISO8601ToDate(c.text, value), c.value.has_value());
    if (c.value) {
      EXPECT_NEAR(value, *c.value, 1e-9);
    }
  }
  SetZone("AEST-10");
  EXPECT_NEAR(ISO8601ToDate("2024-03-01T12:00:00Z", false), EncodeDate(2024, 3, 1) + EncodeTime(22, 0, 0, 0), 1e-9);
  // The text carries +10:00 and is read back as UTC by default, so local noon returns as 02:00,
  // ten hours lower.
  EXPECT_NEAR(ISO8601ToDate(DateToISO8601(noon, false)), noon - 10.0 / 24, 1e-9);
  try {
    ISO8601ToDate("2024-02-30");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'2024-02-30' is not a valid date and time");
  }
}

}  // namespace
}  // namespace quillon
