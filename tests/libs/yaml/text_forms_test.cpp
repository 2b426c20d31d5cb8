/*
 * Checks the conversions between text and floats, integers and currency amounts, plus trimming.
 * The Try functions report bad text by returning false, while the plain ones throw EConvertError.
 * The cases sit mostly at the limits, where a changed range check or rounding rule would show
 * first.
 */
#include "libs/yaml/text_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/exception.h"

namespace quillon::yaml {
namespace {

TEST(TextForms, FloatsInTheGeneralFormat) {
  // At most 15 significant digits are kept, so 1.1f shows the error it gained as a float. Plain
  // notation runs from 0.00001 to below 1E15; outside that an exponent is used.
  const std::pair<double, const char*> cases[] = {
      {1.5, "1.5"},          {0, "0"},
      {-2.25, "-2.25"},      {100, "100"},
      {1e14, "100000000000000"}, {1e15, "1E15"},
      {0.00001, "0.00001"},  {0.000001, "1E-6"},
      {1.0 / 3, "0.333333333333333"}, {-2.5e-7, "-2.5E-7"},
      {123456789.125, "123456789.125"}, {static_cast<double>(1.1f), "1.10000002384186"},
      {1e300, "1E300"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(FloatToText(value), text) << value;
  EXPECT_EQ(FloatToText(std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FloatToText(-std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(FloatToText(std::nan("")), "NAN");
}

TEST(TextForms, ReadingFloats) {
  double v = 0;
  EXPECT_TRUE(TryTextToFloat(" 1.5 ", v));
  EXPECT_EQ(v, 1.5);
  EXPECT_TRUE(TryTextToFloat("+1e3", v));
  EXPECT_EQ(v, 1000);
  EXPECT_TRUE(TryTextToFloat("-.5", v));
  EXPECT_EQ(v, -0.5);
  EXPECT_TRUE(TryTextToFloat("5.", v));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(TryTextToFloat("1E-400", v));  // underflow is zero
  EXPECT_TRUE(TryTextToFloat("-INF", v));
  EXPECT_TRUE(std::isinf(v) && v < 0);
  // Too large is refused, as in 1e400, while the too small 1E-400 above is accepted.
  for (const char* bad : {"", ".", "1e", "1,5", "abc", "1e400", "0x10", "1.5x", "- 1"}) {
    EXPECT_FALSE(TryTextToFloat(bad, v)) << bad;
  }
  EXPECT_THROW(TextToFloat("x"), EConvertError);
}

TEST(TextForms, ReadingIntegers) {
  std::int32_t i32 = 0;
  EXPECT_TRUE(TryTextToInt32("-2147483648", i32));
  EXPECT_EQ(i32, INT32_MIN);
  EXPECT_FALSE(TryTextToInt32("2147483648", i32));
  // Eight hex digits fill all 32 bits and are taken as a signed pattern, so this is -1; a ninth
  // digit no longer fits.
  EXPECT_TRUE(TryTextToInt32("$FFFFFFFF", i32));
  EXPECT_EQ(i32, -1);
  EXPECT_FALSE(TryTextToInt32("$100000000", i32));
  EXPECT_TRUE(TryTextToInt32("0x1F", i32));
  EXPECT_EQ(i32, 31);
  // Unlike the float reader, the integer reader does not accept blanks around the number.
  EXPECT_FALSE(TryTextToInt32("12 ", i32));
  EXPECT_FALSE(TryTextToInt32("", i32));
  std::int64_t i64 = 0;
  EXPECT_TRUE(TryTextToInt64("+9223372036854775807", i64));
  EXPECT_EQ(i64, INT64_MAX);
  EXPECT_FALSE(TryTextToInt64("9223372036854775808", i64));
  std::uint64_t u64 = 0;
  EXPECT_TRUE(TryTextToUInt64("18446744073709551615", u64));
  EXPECT_EQ(u64, UINT64_MAX);
  EXPECT_FALSE(TryTextToUInt64("18446744073709551616", u64));
  try {
    TextToInt64("12ab");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12ab' is not a valid integer value");
  }
}

TEST(TextForms, Currency) {
  // Currency is an integer count of ten-thousandths: 12.34567 becomes 123456.7, rounded to 123457.
  EXPECT_EQ(TextToCurrency("12.34567"), 123457);
  EXPECT_EQ(CurrencyToText(123457), "12.3457");
  EXPECT_EQ(CurrencyToText(-30000), "-3");
  EXPECT_EQ(CurrencyToText(1), "0.0001");
  EXPECT_EQ(FloatToCurrency(0.00005), 0);  // ties to even
  EXPECT_EQ(FloatToCurrency(2.5), 25000);
}

TEST(TextForms, TrimDropsControlCharacters) {
  // The control character \x01 is trimmed along with the blanks, but blanks inside the text stay.
  EXPECT_EQ(TrimText("\t\r\n a b \x01"), "a b");
  EXPECT_EQ(TrimText("   "), "");
}

}  // namespace
}  // namespace quillon::yaml
