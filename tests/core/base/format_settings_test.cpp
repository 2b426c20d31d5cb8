/*
 * Pins the default formatting values, so a changed default fails here by name.
 */
#include "core/base/format_settings.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(FormatSettings, DefaultsAreFixed) {
  const FormatSettings& s = DefaultFormatSettings();

  EXPECT_EQ(s.DecimalSeparator, '.');
  EXPECT_EQ(s.ThousandSeparator, ',');
  EXPECT_EQ(s.CurrencyString, "$");
  EXPECT_EQ(s.CurrencyDecimals, 2);
  EXPECT_EQ(s.DateSeparator, '/');
  EXPECT_EQ(s.TimeSeparator, ':');
  EXPECT_EQ(s.ShortDateFormat, "m/d/yyyy");
  EXPECT_EQ(s.LongTimeFormat, "h:nn:ss AMPM");
  // The name arrays count from zero and the week starts on Sunday, so index 6 is Saturday.
  EXPECT_EQ(s.ShortMonthNames[0], "Jan");
  EXPECT_EQ(s.LongMonthNames[11], "December");
  EXPECT_EQ(s.ShortDayNames[0], "Sun");
  EXPECT_EQ(s.LongDayNames[6], "Saturday");
  EXPECT_EQ(s.TwoDigitYearCenturyWindow, 50);
  // Comparing addresses shows that repeated calls share one object.
  EXPECT_EQ(&s, &DefaultFormatSettings());
}

}  // namespace
}  // namespace quillon
