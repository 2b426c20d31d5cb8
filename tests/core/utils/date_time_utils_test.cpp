/*
 * Checks conversions between texts and TDateTime, a count of days with the time as its fraction.
 * TokenizeFormat splits a format into runs of letters and literals, TryStrToDateExact reads a text
 * against a format, and ReadDigitString reads one number within a digit count and a range. Parsing
 * tests pass the current year, except for one call, so that they don't depend on the clock. The
 * ISO offsets depend on the process's TZ, which ScopedTimeZone changes and restores.
 */
#include "core/utils/date_time_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace quillon {
namespace {

TEST(TokenizeFormatTest, SplitsRunsOfLettersAndLiterals) {
  using V = std::vector<std::string>;
  EXPECT_EQ(TDateTimeUtils::TokenizeFormat("yyyy-MM-dd hh:nn"), (V{"yyyy", "-", "MM", "-", "dd", " ", "hh", ":", "nn"}));
  EXPECT_EQ(TDateTimeUtils::TokenizeFormat(""), V{});
  EXPECT_EQ(TDateTimeUtils::TokenizeFormat("d"), V{"d"});
  EXPECT_EQ(TDateTimeUtils::TokenizeFormat("-"), V{"-"});
  EXPECT_EQ(TDateTimeUtils::TokenizeFormat("ddMMyy"), (V{"dd", "MM", "yy"}));
  // Only M, d, h, n, s, y are letters, and only in that case.
  EXPECT_EQ(TDateTimeUtils::TokenizeFormat("mm/DD T yyyy"), (V{"mm/DD T ", "yyyy"}));
  // Characters outside ASCII are literals and must not be split between their bytes.
  EXPECT_EQ(TDateTimeUtils::TokenizeFormat("yyyy年MM月dd日"), (V{"yyyy", "年", "MM", "月", "dd", "日"}));
}

struct ExactCase {
  const char* text;
  const char* format;
  std::optional<TDateTime> expected;
};

class TryStrToDateExactTest : public ::testing::TestWithParam<ExactCase> {};

TEST_P(TryStrToDateExactTest, ReadsOrRefuses) {
  const ExactCase& c = GetParam();
  // A value that no case expects, so a write on failure would show.
  TDateTime value = -12345;
  // A pivot of 50 counts from the current year: 2026 + 50 = 2076 is the last year a two-digit year
  // can mean.
  const bool ok = TDateTimeUtils::TryStrToDateExact(c.text, c.format, 50, value, 2026);
  ASSERT_EQ(ok, c.expected.has_value()) << c.text << " / " << c.format;
  if (ok) {
    EXPECT_DOUBLE_EQ(value, *c.expected) << c.text << " / " << c.format;
  } else {
    EXPECT_EQ(value, -12345);  // untouched
  }
}

// A double letter takes exactly two digits, while a single M or d takes one or two. With yy, 80
// becomes 2080, past 2076, so 1980. Time counts from the hour down: h:ss has no minutes, so its 30
// seconds are dropped, and nn without an hour is dropped too. In dd.MM.yyyy the day is read before
// the year is known, which is why 29.02.2023 needs the check at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, TryStrToDateExactTest,
    ::testing::Values(
        ExactCase{"2024-02-29", "yyyy-MM-dd", EncodeDate(2024, 2, 29)},
        ExactCase{"2023-02-29", "yyyy-MM-dd", std::nullopt},
        ExactCase{"2024-2-5", "yyyy-MM-dd", std::nullopt},
        ExactCase{"2024-2-5", "yyyy-M-d", EncodeDate(2024, 2, 5)},
        ExactCase{"2024-12-25", "yyyy-M-d", EncodeDate(2024, 12, 25)},
        ExactCase{"7", "d", std::nullopt},                        // no year, no month
        ExactCase{"80", "yy", std::nullopt},                      // a year alone is not a date
        ExactCase{"01/01/80", "dd/MM/yy", EncodeDate(1980, 1, 1)},  // after the pivot 2076: back a century
        ExactCase{"01/01/30", "dd/MM/yy", EncodeDate(2030, 1, 1)},
        ExactCase{"01/01/76", "dd/MM/yy", EncodeDate(2076, 1, 1)},
        ExactCase{"01/01/7", "dd/MM/y", EncodeDate(2027, 1, 1)},
        ExactCase{"2024-02-29x", "yyyy-MM-dd", std::nullopt},     // trailing characters
        ExactCase{"2024-02-2", "yyyy-MM-dd", std::nullopt},       // text runs out
        ExactCase{"31.04.2024", "dd.MM.yyyy", std::nullopt},      // April has 30 days
        ExactCase{"29.02.2023", "dd.MM.yyyy", std::nullopt},      // day checked again at the end
        ExactCase{"2024-03-01 13:45:30", "yyyy-MM-dd hh:nn:ss", EncodeDateTime(2024, 3, 1, 13, 45, 30, 0)},
        ExactCase{"2024-03-01 13:45", "yyyy-MM-dd hh:nn", EncodeDateTime(2024, 3, 1, 13, 45, 0, 0)},
        ExactCase{"2024-03-01 7", "yyyy-MM-dd h", EncodeDateTime(2024, 3, 1, 7, 0, 0, 0)},
        ExactCase{"2024-03-01 7:30", "yyyy-MM-dd h:ss", EncodeDateTime(2024, 3, 1, 7, 0, 0, 0)},  // hour alone
        ExactCase{"2024-03-01 45", "yyyy-MM-dd nn", EncodeDate(2024, 3, 1)},  // minutes without an hour
        ExactCase{"2024-03-01 24:00", "yyyy-MM-dd hh:nn", std::nullopt},
        ExactCase{"2024-03-01 12:60", "yyyy-MM-dd hh:nn", std::nullopt},
        ExactCase{"2024-Mar-01", "yyyy-MMM-dd", std::nullopt},    // month names are not read
        ExactCase{"0000-01-01", "yyyy-MM-dd", std::nullopt},      // no year 0
        ExactCase{"20240301", "yyyyMMdd", EncodeDate(2024, 3, 1)},
        ExactCase{"2024年03月01日", "yyyy年MM月dd日", EncodeDate(2024, 3, 1)},
        ExactCase{"2024-03-01", "yyyy/MM/dd", std::nullopt},      // literals compare exactly
        ExactCase{"", "yyyy", std::nullopt},
        ExactCase{"2024", "", std::nullopt},
        ExactCase{"😀", "yyyy-MM-dd", std::nullopt}));

// The table's tests run under Cases/TryStrToDateExactTest, so this plain test can share the name.
TEST(TryStrToDateExactTest, PivotsOutsideZeroToNinetyNineAreAbsolute) {
  TDateTime value;
  // The pivot is a year itself here: 2040 lies past 2030 and goes back to 1940.
  ASSERT_TRUE(TDateTimeUtils::TryStrToDateExact("01/01/40", "dd/MM/yy", 2030, value, 2026));
  EXPECT_DOUBLE_EQ(value, EncodeDate(1940, 1, 1));
  ASSERT_TRUE(TDateTimeUtils::TryStrToDateExact("01/01/40", "dd/MM/yy", 2040, value, 2026));
  EXPECT_DOUBLE_EQ(value, EncodeDate(2040, 1, 1));
  // The current year comes from the clock when none is given.
  ASSERT_TRUE(TDateTimeUtils::TryStrToDateExact("2024-01-01", "yyyy-MM-dd", 50, value));
  EXPECT_DOUBLE_EQ(value, EncodeDate(2024, 1, 1));
}

TEST(ReadDigitStringTest, TakesTheLongestQualifyingReading) {
  int position = 1;
  int value = -1;
  // Positions start at 1 and move past what was read. The numbers are the fewest and most
  // characters, then the smallest and largest value.
  ASSERT_TRUE(TDateTimeUtils::ReadDigitString("12:30", position, 1, 2, 0, 23, value));
  EXPECT_EQ(value, 12);
  EXPECT_EQ(position, 3);
  // 45 exceeds 23: the scan stops and the one-digit reading wins.
  position = 1;
  ASSERT_TRUE(TDateTimeUtils::ReadDigitString("45", position, 1, 2, 0, 23, value));
  EXPECT_EQ(value, 4);
  EXPECT_EQ(position, 2);
  // 0 is below the smallest value, 01 is not.
  position = 1;
  // One digit reads 0, which is too small but does not end the scan; two digits read 1.
  ASSERT_TRUE(TDateTimeUtils::ReadDigitString("01", position, 1, 2, 1, 12, value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(position, 3);
  // The engine's integer reading allows blanks, signs and hexadecimal prefixes.
  position = 1;
  ASSERT_TRUE(TDateTimeUtils::ReadDigitString(" 5", position, 2, 2, 0, 9, value));
  EXPECT_EQ(value, 5);
  position = 1;
  ASSERT_TRUE(TDateTimeUtils::ReadDigitString("$A", position, 2, 2, 0, 99, value));
  EXPECT_EQ(value, 10);
  // Positions count UTF-16 units.
  position = 3;
  // The emoji takes units 1 and 2, so 42 starts at 3.
  ASSERT_TRUE(TDateTimeUtils::ReadDigitString("😀42", position, 2, 2, 0, 99, value));
  EXPECT_EQ(value, 42);
  EXPECT_EQ(position, 5);
}

TEST(ReadDigitStringTest, FailsWithoutMoving) {
  int value = 7;
  // No number, too short, empty, a start past the end and a start before 1.
  for (auto [text, start] : {std::pair{"ab", 1}, {"5", 1}, {"", 1}, {"12", 3}, {"12", 0}}) {
    int position = start;
    EXPECT_FALSE(TDateTimeUtils::ReadDigitString(text, position, 2, 2, 0, 99, value)) << text;
    EXPECT_EQ(position, start);
    EXPECT_EQ(value, 7);
  }
  int position = 1;
  // The sign alone is no number, and -1 is below 0.
  EXPECT_FALSE(TDateTimeUtils::ReadDigitString("-1", position, 1, 2, 0, 99, value));
}

// Sets TZ for one test and puts the previous value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // Copied, since setenv may overwrite the text getenv points to.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    // An unset TZ is not the same as an empty one, so it is removed again.
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(DateTimeUtilsTest, IsoTextWithZoneOrOffset) {
  const TDateTime noon = EncodeDateTime(2024, 3, 1, 12, 0, 0, 0);
  EXPECT_EQ(TDateTimeUtils::DateToISO8601(noon, true), "2024-03-01T12:00:00.000Z");
  {
    // TZ counts west of Greenwich as positive, so -10 gives +10:00. The clock time stays noon;
    // only the suffix changes.
    ScopedTimeZone zone("AEST-10");
    EXPECT_EQ(TDateTimeUtils::DateToISO8601(noon, false), "2024-03-01T12:00:00.000+10:00");
  }
  {
    ScopedTimeZone zone("EST+5");
    EXPECT_EQ(TDateTimeUtils::DateToISO8601(noon, false), "2024-03-01T12:00:00.000-05:00");
  }
  {
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(TDateTimeUtils::DateToISO8601(noon, false), "2024-03-01T12:00:00.000Z");
  }
}

TEST(DateTimeUtilsTest, UtcClock) {
  const auto unixNow = static_cast<double>(std::time(nullptr));
  const TDateTime now = TDateTimeUtils::UtcNow();
  // Turns days since the Unix epoch into seconds; 5 seconds allow for the time between the two
  // clock readings.
  EXPECT_NEAR((now - kUnixDateDelta) * kSecsPerDay, unixNow, 5.0);
  const TDateTime today = TDateTimeUtils::UtcToday();
  EXPECT_EQ(today, static_cast<double>(static_cast<int64_t>(today)));
  EXPECT_LE(today, now);
  EXPECT_GT(today + 1, now - 1.0 / kSecsPerDay);
}

}  // namespace
}  // namespace quillon
