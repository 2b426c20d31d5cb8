/*
 * Checks the conversion between ISO 8601 text and TDateTime values, in UTC and in local time. A
 * fixture pins the process time zone before each test and puts the old one back afterwards, so the
 * expected offsets do not depend on the machine. Most expected values are built from calendar
 * fields with At, then compared with parsed values or passed to the formatters. The error test
 * compares whole exception messages.
 */
#include "libs/yaml/date_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "libs/yaml/exceptions.h"

namespace quillon::yaml {
namespace {

// Runs each test in a fixed zone: Central European time with its summer rule.
class DateUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    // POSIX signs run backwards: CET-1 lies one hour east of UTC. Summer time runs from the last
    // Sunday in March to the last Sunday in October, 03:00.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  void TearDown() override {
    // An empty optional means TZ was unset, which differs from TZ being set to an empty string.
    if (saved_) setenv("TZ", saved_->c_str(), 1); else unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> saved_;
};

TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, s, ms));
}

TEST_F(DateUtilsTest, ParsesDatesWithAndWithoutHyphens) {
  const TDateTime expected = EncodeDate(2024, 1, 15);
  EXPECT_EQ(TYAMLDateUtils::ISO8601StrToLocalDateTime("2024-01-15"), expected);
  EXPECT_EQ(TYAMLDateUtils::ISO8601StrToLocalDateTime("20240115"), expected);
  EXPECT_EQ(TYAMLDateUtils::ISO8601StrToLocalDateTime(""), 0);
  EXPECT_DOUBLE_EQ(TYAMLDateUtils::ISO8601StrToUTCDateTime("2024-01-15T10:30:00Z"), At(2024, 1, 15, 10, 30));
  EXPECT_DOUBLE_EQ(TYAMLDateUtils::ISO8601StrToUTCDateTime("2024-01-15 10:30:00.5Z"), At(2024, 1, 15, 10, 30, 0, 500));
  // The offset is subtracted to reach UTC: 10:30 at +01:30 gives 09:00.
  EXPECT_DOUBLE_EQ(TYAMLDateUtils::ISO8601StrToUTCDateTime("2024-01-15t1030+0130"), At(2024, 1, 15, 9, 0));
  EXPECT_DOUBLE_EQ(TYAMLDateUtils::ISO8601StrToUTCDateTime("2024-01-15T10:30-05:00"), At(2024, 1, 15, 15, 30));
}

TEST_F(DateUtilsTest, ZonesMoveBetweenLocalAndUtc) {
  // Winter: one hour ahead of UTC; summer: two.
  EXPECT_DOUBLE_EQ(TYAMLDateUtils::ISO8601StrToLocalDateTime("2024-01-15T10:00:00Z"), At(2024, 1, 15, 11));
  EXPECT_DOUBLE_EQ(TYAMLDateUtils::ISO8601StrToLocalDateTime("2024-07-15T10:00:00Z"), At(2024, 7, 15, 12));
  // Text without a zone counts as local time, so 10:00 in July becomes 08:00 UTC.
  EXPECT_DOUBLE_EQ(TYAMLDateUtils::ISO8601StrToUTCDateTime("2024-07-15T10:00:00"), At(2024, 7, 15, 8));
  EXPECT_DOUBLE_EQ(TYAMLDateUtils::ISO8601StrToLocalDateTime("2024-07-15T10:00:00"), At(2024, 7, 15, 10));
}

TEST_F(DateUtilsTest, Formats) {
  EXPECT_EQ(TYAMLDateUtils::UTCDateToISO8601Str(At(2024, 1, 15, 10, 30)), "2024-01-15T10:30:00Z");
  EXPECT_EQ(TYAMLDateUtils::UTCDateToISO8601Str(At(2024, 1, 15, 10, 30, 5, 7)), "2024-01-15T10:30:05.007Z");
  EXPECT_EQ(TYAMLDateUtils::LocalDateToISO8601Str(At(2024, 7, 15, 10, 30)), "2024-07-15T10:30:00+02:00");
  EXPECT_EQ(TYAMLDateUtils::LocalDateToISO8601Str(0), "");
  const TDateTime early = EncodeDate(100, 1, 1);
  EXPECT_EQ(early, -657434.0);
  EXPECT_EQ(TYAMLDateUtils::UTCDateToISO8601Str(early), "0100-01-01T00:00:00Z");
  // A round trip through text keeps the value.
  const TDateTime value = At(1999, 12, 31, 23, 59, 59, 999);
  EXPECT_DOUBLE_EQ(TYAMLDateUtils::ISO8601StrToLocalDateTime(TYAMLDateUtils::LocalDateToISO8601Str(value)), value);
  // The value is negative and has a time part; the text must still show 06:00 on the same day.
  const TDateTime before1899 = At(1850, 6, 1, 6, 0);
  EXPECT_LT(before1899, 0);
  EXPECT_EQ(TYAMLDateUtils::UTCDateToISO8601Str(before1899), "1850-06-01T06:00:00Z");
}

TEST_F(DateUtilsTest, Errors) {
  struct Case {
    const char* text;
    const char* message;
  };
  // February 30 passes the field range check and fails only when the date is encoded, hence its
  // different message.
  const Case cases[] = {
      {"2024-02-30", "Error creating datetime from ISO 8601 string \"2024-02-30\": Invalid argument to date encode"},
      {"2024-13-01", "Invalid date/time values in ISO 8601 string: 2024-13-01"},
      {"2024-01-01T25:00", "Invalid date/time values in ISO 8601 string: 2024-01-01T25:00"},
      {"240115", "Invalid ISO 8601 date format: 240115"},
  };
  for (const Case& c : cases) {
    try {
      TYAMLDateUtils::ISO8601StrToUTCDateTime(c.text);
      FAIL() << c.text;
    } catch (const EYAMLException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace quillon::yaml
