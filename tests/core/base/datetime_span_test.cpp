// Calendar steps by months and the whole-unit spans between two moments.
#include <gtest/gtest.h>

#include "core/base/datetime.h"

namespace quillon {
namespace {

// The first four fields give the start date and a signed count of months, the last three the date
// the step must land on.
struct MonthStep {
  int year, month, day, months;
  int toYear, toMonth, toDay;
};

class IncMonthTable : public ::testing::TestWithParam<MonthStep> {};

TEST_P(IncMonthTable, KeepsTheDayClippedAndTheTime) {
  const MonthStep& c = GetParam();
  const TDateTime time = EncodeTime(13, 45, 10, 500);
  const TDateTime result = IncMonth(ComposeDateTime(EncodeDate(c.year, c.month, c.day), time), c.months);
  // Both sides are compared as text down to the millisecond, so the last bits of the double don't
  // matter, yet a lost or shifted time of day would show.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", result),
            FormatDateTime("yyyy-mm-dd", EncodeDate(c.toYear, c.toMonth, c.toDay)) + " 13:45:10.500");
}

// A day past the end of the target month is cut to its last one: January 31 plus 1 gives February
// 29 in 2024 but 28 in 2023. The 1899 row has a negative date value, where the time must still
// read 13:45.
INSTANTIATE_TEST_SUITE_P(Steps, IncMonthTable,
                         ::testing::Values(MonthStep{2024, 1, 31, 1, 2024, 2, 29}, MonthStep{2023, 1, 31, 1, 2023, 2, 28},
                                           MonthStep{2024, 3, 31, -1, 2024, 2, 29},
                                           MonthStep{2024, 1, 15, 13, 2025, 2, 15},
                                           MonthStep{2024, 1, 15, -1, 2023, 12, 15},
                                           MonthStep{2024, 2, 29, 12, 2025, 2, 28},
                                           MonthStep{1899, 12, 15, -1, 1899, 11, 15}));

TEST(TimeStamps, CountMillisecondsFromTheCalendarsStart) {
  const TTimeStamp first = DateTimeToTimeStamp(EncodeDate(1, 1, 1));
  EXPECT_EQ(first.Date, 1);
  EXPECT_EQ(first.Time, 0);
  // This is day -1 as a TDateTime. 0001-01-01 is -693593 there and 1 here, so the stamp's date is
  // -1 + 693594 = 693593.
  const TTimeStamp stamp = DateTimeToTimeStamp(EncodeDateTime(1899, 12, 29, 6, 0, 0, 1));
  EXPECT_EQ(stamp.Date, 693593);
  EXPECT_EQ(stamp.Time, 6 * 3600 * 1000 + 1);
  EXPECT_EQ(TimeStampToMSecs(stamp), int64_t(693593) * 86'400'000 + stamp.Time);
}

TEST(UnitsBetween, AreWholeAndNeverNegative) {
  const TDateTime start = EncodeDateTime(2020, 1, 1, 0, 0, 0, 0);
  const TDateTime end = EncodeDateTime(2021, 3, 2, 5, 6, 7, 8);
  // The 366 days of 2020, 31 of January, 28 of February and 1 of March make 426.
  const int64_t ms = ((int64_t(426) * 24 + 5) * 3600 + 6 * 60 + 7) * 1000 + 8;
  EXPECT_EQ(MilliSecondsBetween(end, start), ms);
  EXPECT_EQ(MilliSecondsBetween(start, end), ms);
  EXPECT_EQ(SecondsBetween(start, end), ms / 1000);
  EXPECT_EQ(MinutesBetween(start, end), ms / 60000);
  EXPECT_EQ(HoursBetween(start, end), 426 * 24 + 5);
  EXPECT_EQ(DaysBetween(start, end), 426);
  EXPECT_EQ(MonthsBetween(start, end), 14);  // 426.2 days / 30.4375
  EXPECT_EQ(YearsBetween(start, end), 1);
  EXPECT_EQ(YearsBetween(EncodeDate(2020, 1, 1), EncodeDate(2021, 1, 1)), 1);  // 366 days
  EXPECT_EQ(YearsBetween(EncodeDate(2021, 1, 1), EncodeDate(2022, 1, 1)), 0);  // 365 < 365.25
}

}  // namespace
}  // namespace quillon
