#include "core/scriptengines/vbscript/operators.h"

#include <gtest/gtest.h>

#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {
namespace {

Value I(int16_t v) { return Value::Integer(v); }
Value L(int32_t v) { return Value::Long(v); }
Value D(double v) { return Value::Double(v); }
Value S(const char* v) { return Value::String(v); }
Value B(bool v) { return Value::Boolean(v); }

struct BinaryCase {
  const char* name;
  Op op;
  Value a, b;
  VT type;        // expected subtype
  const char* text;  // expected CStr of the result; null for Null
};

class VbsBinaryRules : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(VbsBinaryRules, GiveTheSubtypeAndValueOfTheReference) {
  const BinaryCase& c = GetParam();
  const Value r = ApplyBinary(c.op, c.a, c.b);
  EXPECT_EQ(r.Type(), c.type) << c.name;
  if (c.text) {
    EXPECT_EQ(ToText(r), c.text) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    VBScript, VbsBinaryRules,
    ::testing::Values(
        BinaryCase{"IntegerSum", Op::Add, I(1), I(2), VT::Integer, "3"},
        BinaryCase{"IntegerOverflowsToLong", Op::Add, I(32767), I(1), VT::Long, "32768"},
        BinaryCase{"LongOverflowsToDouble", Op::Mul, L(2147483647), I(2), VT::Double, "4294967294"},
        BinaryCase{"ByteStaysByte", Op::Add, Value::Byte(200), Value::Byte(55), VT::Byte, "255"},
        BinaryCase{"ByteOverflowsToInteger", Op::Add, Value::Byte(200), Value::Byte(56), VT::Integer, "256"},
        BinaryCase{"TextPlusNumberIsNumeric", Op::Add, S("1"), I(1), VT::Double, "2"},
        BinaryCase{"TextPlusTextConcatenates", Op::Add, S("1"), S("1"), VT::String, "11"},
        BinaryCase{"ConcatNumber", Op::Concat, S("1"), I(1), VT::String, "11"},
        BinaryCase{"ConcatNull", Op::Concat, S("a"), Value::Null(), VT::String, "a"},
        BinaryCase{"NullPlusOne", Op::Add, Value::Null(), I(1), VT::Null, nullptr},
        BinaryCase{"NullConcatNull", Op::Concat, Value::Null(), Value::Null(), VT::Null, nullptr},
        BinaryCase{"EmptyPlusEmpty", Op::Add, Value(), Value(), VT::Integer, "0"},
        BinaryCase{"BooleanSumIsInteger", Op::Add, B(true), B(true), VT::Integer, "-2"},
        BinaryCase{"IntDivide", Op::IntDiv, I(7), I(2), VT::Integer, "3"},
        BinaryCase{"IntDivideRoundsOperands", Op::IntDiv, D(7.5), I(2), VT::Long, "4"},
        BinaryCase{"ModSignFollowsDividend", Op::Mod, I(-7), I(3), VT::Integer, "-1"},
        BinaryCase{"DivideIsDouble", Op::Div, I(1), I(4), VT::Double, "0.25"},
        BinaryCase{"Power", Op::Pow, I(2), I(10), VT::Double, "1024"},
        BinaryCase{"DoubleText", Op::Div, I(1), I(3), VT::Double, "0.333333333333333"},
        BinaryCase{"LargeDoubleText", Op::Mul, D(1e10), D(1e10), VT::Double, "1E+20"},
        BinaryCase{"DatePlusDays", Op::Add, Value::Date(45350), I(2), VT::Date, "3/1/2024"},
        BinaryCase{"DateMinusDate", Op::Sub, Value::Date(45352), Value::Date(45350), VT::Double, "2"},
        BinaryCase{"CurrencyTimesInteger", Op::Mul, Value::Currency(15000), I(3), VT::Currency, "4.5"},
        BinaryCase{"AndOfBooleans", Op::And, B(true), B(false), VT::Boolean, "False"},
        BinaryCase{"AndOfIntegers", Op::And, I(12), I(10), VT::Integer, "8"},
        BinaryCase{"NullAndFalse", Op::And, Value::Null(), B(false), VT::Boolean, "False"},
        BinaryCase{"NullOrTrue", Op::Or, Value::Null(), B(true), VT::Boolean, "True"},
        BinaryCase{"NullAndTrue", Op::And, Value::Null(), B(true), VT::Null, nullptr},
        BinaryCase{"EmptyEqualsZero", Op::Eq, Value(), I(0), VT::Boolean, "True"},
        BinaryCase{"EmptyEqualsEmptyText", Op::Eq, Value(), S(""), VT::Boolean, "True"},
        BinaryCase{"NumberBelowText", Op::Lt, I(5), S("1"), VT::Boolean, "True"},
        BinaryCase{"TextComparesBinary", Op::Lt, S("B"), S("a"), VT::Boolean, "True"},
        BinaryCase{"NullCompare", Op::Eq, Value::Null(), Value::Null(), VT::Null, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  Op op;
  Value a, b;
  int32_t number;
};

class VbsBinaryErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(VbsBinaryErrors, RaiseTheLanguageErrorNumber) {
  const ErrorCase& c = GetParam();
  try {
    ApplyBinary(c.op, c.a, c.b);
    FAIL() << c.name << " raised nothing";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Number(), c.number) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    VBScript, VbsBinaryErrors,
    ::testing::Values(ErrorCase{"DivideByZero", Op::Div, I(1), I(0), 11},
                      ErrorCase{"IntDivideByZero", Op::IntDiv, I(1), I(0), 11},
                      ErrorCase{"ModByZero", Op::Mod, I(1), I(0), 11},
                      ErrorCase{"ZeroByZero", Op::Div, I(0), I(0), 6},
                      ErrorCase{"TextNotNumber", Op::Sub, S("abc"), I(1), 13},
                      ErrorCase{"IntDivideOfHugeNumber", Op::IntDiv, D(1e20), I(1), 6},
                      ErrorCase{"DoubleOverflow", Op::Mul, D(1e300), D(1e300), 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VbsOperators, NegatingTheSmallestIntegerGivesALong) {
  const Value r = Negate(I(-32768));
  EXPECT_EQ(r.Type(), VT::Long);
  EXPECT_EQ(r.Int(), 32768);
}

TEST(VbsOperators, LiteralComparisonReadsTextAsNumber) {
  EXPECT_TRUE(Compare(Op::Eq, S("1"), I(1), true).Bool());
  EXPECT_FALSE(Compare(Op::Eq, S("1"), I(1), false).Bool());
}

struct ConversionCase {
  const char* name;
  Value (*convert)(const Value&);
  Value input;
  VT type;
  const char* text;
};

class VbsConversions : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(VbsConversions, FollowTheReference) {
  const ConversionCase& c = GetParam();
  const Value r = c.convert(c.input);
  EXPECT_EQ(r.Type(), c.type) << c.name;
  EXPECT_EQ(ToText(r), c.text) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    VBScript, VbsConversions,
    ::testing::Values(ConversionCase{"CIntHalfDown", ConvertToInteger, D(2.5), VT::Integer, "2"},
                      ConversionCase{"CIntHalfUp", ConvertToInteger, D(3.5), VT::Integer, "4"},
                      ConversionCase{"CIntNegativeHalf", ConvertToInteger, D(-2.5), VT::Integer, "-2"},
                      ConversionCase{"CIntOfText", ConvertToInteger, S(" 42 "), VT::Integer, "42"},
                      ConversionCase{"CIntOfHexText", ConvertToInteger, S("&H10"), VT::Integer, "16"},
                      ConversionCase{"CLngOfDouble", ConvertToLong, D(123456.5), VT::Long, "123456"},
                      ConversionCase{"CByte", ConvertToByte, D(254.6), VT::Byte, "255"},
                      ConversionCase{"CDblOfThousands", ConvertToDouble, S("1,234.5"), VT::Double, "1234.5"},
                      ConversionCase{"CBoolOfText", ConvertToBoolean, S("true"), VT::Boolean, "True"},
                      ConversionCase{"CBoolOfNumber", ConvertToBoolean, I(0), VT::Boolean, "False"},
                      ConversionCase{"CCurRoundsToFourPlaces", ConvertToCurrency, D(1.23456), VT::Currency, "1.2346"},
                      ConversionCase{"CDateOfIsoText", ConvertToDate, S("2024-01-31"), VT::Date, "1/31/2024"},
                      ConversionCase{"CDateWithTime", ConvertToDate, S("1/31/2024 13:05:00"), VT::Date,
                                     "1/31/2024 1:05:00 PM"},
                      ConversionCase{"CStrOfSingle", ConvertToString, Value::Single(0.1f), VT::String, "0.1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VbsConversionErrors, OverflowAndNullRaiseTheirNumbers) {
  try {
    ConvertToInteger(L(40000));
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Number(), 6);
  }
  try {
    ConvertToLong(Value::Null());
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Number(), 94);
  }
  try {
    ConvertToDouble(S("12abc"));
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Number(), 13);
  }
}

}  // namespace
}  // namespace quillon::vbscript
