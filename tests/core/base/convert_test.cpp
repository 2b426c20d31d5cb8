#include "core/base/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/exception.h"

namespace quillon {
namespace {

struct IntCase {
  const char* text;
  bool valid;
  int64_t value;
};

TEST(ConvertInt, ParsesDecimalAndHexLikeTheRuntimeLibrary) {
  const IntCase cases[] = {
      {"0", true, 0},           {"123", true, 123},          {"-123", true, -123},
      {"+5", true, 5},          {"  42", true, 42},          {"007", true, 7},
      {"$FF", true, 255},       {"$ff", true, 255},          {"0x1F", true, 31},
      {"0X1f", true, 31},       {"x10", true, 16},           {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},  {"$80000000", true, INT32_MIN}, {"$000000FF", true, 255},
      {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
      {"", false, 0},           {" ", false, 0},             {"-", false, 0},
      {"2147483648", false, 0}, {"-2147483649", false, 0},   {"12 ", false, 0},
      {"1.5", false, 0},        {"abc", false, 0},           {"$", false, 0},
      {"0x", false, 0},         {"$100000000", false, 0},    {"1e3", false, 0},
      {"--1", false, 0},        {"$G1", false, 0},           {"1,000", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int value = -777;
    EXPECT_EQ(TryStrToInt(c.text, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(StrToInt(c.text), c.value);
    } else {
      EXPECT_EQ(value, -777) << "a failed parse leaves the output alone";
      EXPECT_EQ(StrToIntDef(c.text, 9), 9);
    }
  }
}

TEST(ConvertInt, Int64UsesTheFullWidth) {
  const IntCase cases[] = {
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"2147483648", true, 2147483648LL},
      {"$FFFFFFFF", true, 0xFFFFFFFFLL},
      {"$FFFFFFFFFFFFFFFF", true, -1},
      {"0x7FFFFFFFFFFFFFFF", true, INT64_MAX},
      {"9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"$10000000000000000", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t value = 0;
    ASSERT_EQ(TryStrToInt64(c.text, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
  EXPECT_EQ(StrToInt64Def("x", -5), -5);
}

TEST(ConvertInt, ErrorsNameTheText) {
  try {
    StrToInt("12abc");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12abc' is not a valid integer value");
  }
  EXPECT_THROW(StrToInt64(""), EConvertError);
}

TEST(ConvertInt, WritesDecimalAndHex) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(UIntToStr(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(255, 0), "FF");
  EXPECT_EQ(IntToHex(0x1234, 2), "1234") << "digits is a minimum, never a cut";
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t{-1}, 2), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(uint64_t{0xABCDEF}, 8), "00ABCDEF");
}

struct FloatTextCase {
  double value;
  const char* text;
};

TEST(ConvertFloat, FloatToStrUsesFifteenSignificantDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  const FloatTextCase cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {100.0, "100"},
      {12345.678, "12345.678"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {999999999999999.9, "1E15"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {-1e100, "-1E100"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"},
      {5e-324, "4.94065645841247E-324"},
      {1.7976931348623157e308, "1.79769313486232E308"},
      {std::nan(""), "NAN"},
      {inf, "INF"},
      {-inf, "-INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatToStr(c.value), c.text);
  }
}

TEST(ConvertFloat, UsesTheSettingsSeparatorsNeverTheLocale) {
  FormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  EXPECT_EQ(FloatToStr(1.5, comma), "1,5");
  EXPECT_EQ(FloatToStr(1.5e-7, comma), "1,5E-7");
  EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 18, 2, comma), "1.234.567,89");
  EXPECT_EQ(StrToFloat("2,25", comma), 2.25);
  double value;
  EXPECT_FALSE(TryStrToFloat("2.25", value, comma));
}

struct FloatFormatCase {
  double value;
  TFloatFormat format;
  int precision;
  int digits;
  const char* text;
};

TEST(ConvertFloat, FloatToStrFLayouts) {
  const FloatFormatCase cases[] = {
      {1234567.891, ffNumber, 18, 2, "1,234,567.89"},
      {123.0, ffNumber, 18, 2, "123.00"},
      {-1234567.0, ffNumber, 18, 0, "-1,234,567"},
      {1234.5, ffCurrency, 18, 2, "$1,234.50"},
      {-1234.5, ffCurrency, 18, 2, "($1,234.50)"},
      {1234.5, ffExponent, 15, 3, "1.23450000000000E+003"},
      {-1.5e-10, ffExponent, 4, 2, "-1.500E-10"},
      {0.0, ffExponent, 15, 3, "0.00000000000000E+000"},
      {1e20, ffGeneral, 15, 3, "1E020"},
      {0.125, ffFixed, 18, 2, "0.13"},  // halves round away from zero
      {2.5, ffFixed, 18, 0, "3"},
      {-2.5, ffFixed, 18, 0, "-3"},
      {-0.001, ffFixed, 18, 2, "0.00"},
      {0.005, ffFixed, 18, 2, "0.01"},
      {9.995, ffFixed, 18, 2, "9.99"},  // 9.995 is stored as 9.99499999...
      {99.996, ffFixed, 18, 2, "100.00"},
      {123.456, ffFixed, 4, 2, "123.50"},
      {3.14159, ffFixed, 18, 4, "3.1416"},
      {1e18, ffFixed, 18, 2, "1E18"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text);
  }
}

TEST(ConvertFloat, CurrencyLayoutsFollowTheSettings) {
  FormatSettings s;
  s.CurrencyString = "EUR";
  const std::pair<int, const char*> positive[] = {{0, "EUR1.00"}, {1, "1.00EUR"}, {2, "EUR 1.00"}, {3, "1.00 EUR"}};
  for (const auto& [format, text] : positive) {
    s.CurrencyFormat = uint8_t(format);
    EXPECT_EQ(FloatToStrF(1, ffCurrency, 18, 2, s), text);
  }
  const char* negative[] = {"(EUR1.00)", "-EUR1.00", "EUR-1.00", "EUR1.00-", "(1.00EUR)", "-1.00EUR",
                            "1.00-EUR",  "1.00EUR-", "-1.00 EUR", "-EUR 1.00", "1.00 EUR-", "EUR 1.00-",
                            "EUR -1.00", "1.00- EUR", "(EUR 1.00)", "(1.00 EUR)"};
  for (int i = 0; i < 16; ++i) {
    s.NegCurrFormat = uint8_t(i);
    EXPECT_EQ(FloatToStrF(-1, ffCurrency, 18, 2, s), negative[i]) << i;
  }
}

TEST(ConvertFloat, CurrToStrShowsUpToFourDecimals) {
  EXPECT_EQ(CurrToStr(15000), "1.5");
  EXPECT_EQ(CurrToStr(0), "0");
  EXPECT_EQ(CurrToStr(-1), "-0.0001");
  EXPECT_EQ(CurrToStr(12345678900), "1234567.89");
  EXPECT_EQ(CurrToStr(INT64_MIN), "-922337203685477.5808");
}

struct ParseFloatCase {
  const char* text;
  bool valid;
  double value;
};

TEST(ConvertFloat, ParsesWithoutLocale) {
  const double inf = std::numeric_limits<double>::infinity();
  const ParseFloatCase cases[] = {
      {"1.5", true, 1.5},      {" 1.5 ", true, 1.5},   {"-1.5e3", true, -1500},
      {"+2E-2", true, 0.02},   {".5", true, 0.5},      {"5.", true, 5},
      {"0", true, 0},          {"1e-400", true, 0},    {"0.000001e-320", true, 0},
      {"INF", true, inf},      {"-inf", true, -inf},   {"123456789012345678901234567890", true, 1.2345678901234568e29},
      {"1e400", false, 0},     {"", false, 0},         {"  ", false, 0},
      {".", false, 0},         {"1,5", false, 0},      {"abc", false, 0},
      {"1.5.5", false, 0},     {"1e", false, 0},       {"1e+", false, 0},
      {"1 000", false, 0},     {"0x10", false, 0},     {"1.5x", false, 0},
      {"\t1", false, 0},       {"--1", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double value = -777;
    ASSERT_EQ(TryStrToFloat(c.text, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
  double value;
  EXPECT_TRUE(TryStrToFloat("NaN", value));
  EXPECT_TRUE(std::isnan(value));
}

TEST(ConvertFloat, RoundTripsThroughFloatToStr) {
  const double values[] = {0.1, -2.5, 1e-5, 123456.789, 1e300, 6.02214076e23, 1.0 / 7.0};
  for (double v : values) {
    const double back = StrToFloat(FloatToStr(v));
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << FloatToStr(v);
  }
}

TEST(ConvertFloat, ErrorsNameTheText) {
  try {
    StrToFloat("1,5");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
  }
  EXPECT_EQ(StrToFloatDef("x", 2.5), 2.5);
}

TEST(ConvertBool, TextAndNumbers) {
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");

  const std::pair<const char*, bool> valid[] = {{"True", true}, {"true", true}, {"TRUE", true},
                                               {"False", false}, {"fAlSe", false}, {"0", false},
                                               {"1", true}, {"-1", true}, {"2.5", true}, {"0.0", false}};
  for (const auto& [text, expected] : valid) {
    bool value = !expected;
    EXPECT_TRUE(TryStrToBool(text, value)) << text;
    EXPECT_EQ(value, expected) << text;
  }
  for (const char* text : {"yes", "", "T", " True", "on"}) {
    bool value;
    EXPECT_FALSE(TryStrToBool(text, value)) << text;
  }
  try {
    StrToBool("yes");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'yes' is not a valid boolean value");
  }
  EXPECT_TRUE(StrToBoolDef("maybe", true));
}

}  // namespace
}  // namespace quillon
