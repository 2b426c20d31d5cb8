/*
 * Finds date and time stamps inside longer texts. A text without a complete stamp gives 0, while a
 * well-formed stamp with an impossible date raises EConvertError.
 */
#include "core/utils/time_stamp_text.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"

namespace quillon {
namespace {

TEST(StrUTCDateToDateTimeTest, ReadsTheFirstStampAsWritten) {
  // The offset has to be there but is not applied: 12:30 stays 12:30. The fraction .5 is 500
  // milliseconds.
  EXPECT_DOUBLE_EQ(StrUTCDateToDateTime("2024-03-01T12:30:15.5+02:00"),
                   EncodeDateTime(2024, 3, 1, 12, 30, 15, 500));
  EXPECT_DOUBLE_EQ(StrUTCDateToDateTime("started <2024-03-01T12:30:15.123456+1:0> ok"),
                   EncodeDateTime(2024, 3, 1, 12, 30, 15, 123));
  // The first stamp has no offset and is passed over for the second.
  EXPECT_DOUBLE_EQ(StrUTCDateToDateTime("x 2024-03-01T00:00:00.5 y 2023-01-02T03:04:05.06+00:00"),
                   EncodeDateTime(2023, 1, 2, 3, 4, 5, 60));
}

TEST(StrUTCDateToDateTimeTest, GivesZeroWithoutAStamp) {
  for (const char* text : {"", "2024-03-01", "2024-03-01T12:30:15+02:00", "2024-03-01T12:30:15.5",
                           "2024-03-01T12:30:15.5-02:00", "2024-03-01T12:30:15.+02:00", "é€😀"}) {
    EXPECT_EQ(StrUTCDateToDateTime(text), 0) << text;
  }
}

TEST(StrUTCDateToDateTimeTest, ImpossibleDatesRaiseConversionErrors) {
  EXPECT_THROW(StrUTCDateToDateTime("2023-02-29T00:00:00.0+00:00"), EConvertError);
  EXPECT_THROW(StrUTCDateToDateTime("2023-02-28T24:00:00.0+00:00"), EConvertError);
}

TEST(StrUTCTimeToTimeTest, CountsMilliseconds) {
  EXPECT_EQ(StrUTCTimeToTime("01:02:03.5"), 3'723'500);
  EXPECT_EQ(StrUTCTimeToTime("Time: 00:00:01.0001 s"), 1'000);
  // Hours take two digits, so the match begins at "23" and the leading 1 is ignored.
  EXPECT_EQ(StrUTCTimeToTime("123:45:06.789"), ((23 * 60 + 45) * 60 + 6) * 1000 + 789);
  // Nothing limits the parts to clock ranges: 99 minutes count as 99 minutes.
  EXPECT_EQ(StrUTCTimeToTime("99:99:99.999"), ((99 * 60 + 99) * 60 + 99) * 1000 + 999);
  EXPECT_EQ(StrUTCTimeToTime("01:02:03"), 0);
  EXPECT_EQ(StrUTCTimeToTime(""), 0);
}

}  // namespace
}  // namespace quillon
