/*
 * Checks the conversion of option texts to typed values and the state an option definition keeps.
 * Conversions either return a value or throw EConvertError with an exact message, which the tests
 * compare in full because the parser's error lines include it. The definition tests then cover the
 * defaults for each kind of option and the mark that tells whether an option was found.
 */
#include "libs/cmdline/option_definition.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"

namespace quillon::cmdline {
namespace {

TEST(CmdlineOptionValue, BooleanWords) {
  // Empty text counts as true, and case is ignored.
  for (const char* word : {"True", "t", "+", "YES", "y", "on", "Enable", "enabled", "1", "-1", ""})
    EXPECT_TRUE(StringToBoolean(word)) << word;
  for (const char* word : {"false", "F", "-", "no", "N", "OFF", "Disable", "disabled", "0"})
    EXPECT_FALSE(StringToBoolean(word)) << word;
  // The whole text must match: no prefix, no surrounding blank and no number other than 1, -1 and
  // 0.
  for (const char* word : {"2", "yess", " true", "nope"}) {
    try {
      StringToBoolean(word);
      // Reached only when nothing was thrown; without it an accepted word would pass unnoticed.
      ADD_FAILURE() << word;
    } catch (const EConvertError& error) {
      EXPECT_STREQ(error.what(), "Invalid value, not boolean");
    }
  }
}

// Returns the message of a failed conversion. A conversion that succeeds gives "no error", so the
// comparison in the test fails readably; exceptions of other types pass through.
template <class T>
std::string ConversionError(const std::string& text) {
  try {
    OptionValueFromString<T>(text);
  } catch (const EConvertError& error) {
    return error.what();
  }
  return "no error";
}

TEST(CmdlineOptionValue, NumbersFitTheirType) {
  EXPECT_EQ(OptionValueFromString<int>("-12"), -12);
  // The dollar sign marks hexadecimal: 1 * 16 + 15 = 31.
  EXPECT_EQ(OptionValueFromString<int>("$1F"), 31);
  EXPECT_EQ(OptionValueFromString<int64_t>("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(OptionValueFromString<uint8_t>("255"), 255);
  EXPECT_EQ(OptionValueFromString<unsigned>("4294967295"), 4294967295u);
  EXPECT_DOUBLE_EQ(OptionValueFromString<double>("2.5E3"), 2500.0);
  EXPECT_FLOAT_EQ(OptionValueFromString<float>("-0.25"), -0.25f);

  EXPECT_EQ(ConversionError<int>("12a"), "'12a' is not a valid integer value");
  EXPECT_EQ(ConversionError<int>(""), "'' is not a valid integer value");
  // One above the largest int. Text that is a number but does not fit is reported with the type's
  // limits, unlike text that is no number at all.
  EXPECT_EQ(ConversionError<int>("2147483648"), "'2147483648' is out of range (-2147483648 to 2147483647)");
  EXPECT_EQ(ConversionError<uint8_t>("256"), "'256' is out of range (0 to 255)");
  EXPECT_EQ(ConversionError<unsigned>("-1"), "'-1' is out of range (0 to 4294967295)");
  EXPECT_EQ(ConversionError<double>("1,5"), "'1,5' is not a valid floating point value");
  // A float reaches about 3.4E38. Floating point has no range message, so an overflow is reported
  // as an invalid value.
  EXPECT_EQ(ConversionError<float>("1E40"), "'1E40' is not a valid floating point value");
}

TEST(CmdlineOptionValue, EnumerationNamesIgnoreCase) {
  const std::vector<std::string> names{"Fast", "Thorough"};
  EXPECT_EQ(StringToEnumIndex("fast", names), 0u);
  EXPECT_EQ(StringToEnumIndex("THOROUGH", names), 1u);
  try {
    StringToEnumIndex("Fastest", names);
    ADD_FAILURE();
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "Invalid value, expected one of: Fast, Thorough");
  }
}

TEST(CmdlineOptionDefinition, DefaultsFollowTheKindOfOption) {
  // The generic lambda fits the setter of each value type used below.
  auto noop = [](const auto&) {};
  auto flag = MakeOption<bool>("verbose", "v", "Talk", noop);
  auto text = MakeOption<std::string>("out", "", "Output", noop);
  auto positional = MakeUnNamedOption<std::string>("file", "Input", noop);
  // A bool option may stand alone on the command line, so it demands no value, while a named text
  // option does. A positional option is itself the value and demands none either.
  EXPECT_FALSE(flag->GetHasValue());
  EXPECT_TRUE(text->GetHasValue());
  EXPECT_FALSE(positional->GetHasValue());
  EXPECT_TRUE(positional->GetIsUnnamed());
  EXPECT_EQ(positional->GetLongName(), "");
  EXPECT_EQ(positional->GetShortName(), "file");
  for (const auto& option : {flag, text, positional}) {
    EXPECT_FALSE(option->GetRequired());
    EXPECT_FALSE(option->GetUsageMarker());
    EXPECT_FALSE(option->GetIsOptionFile());
    EXPECT_FALSE(option->WasFound());
  }
}

// The conversion of "x" throws before the option is marked as found, so a failed value does not
// count as given. ClearFound removes the mark, which lets one definition serve several parses.
TEST(CmdlineOptionDefinition, InvokeStoresAndRemembersOnlySuccess) {
  int stored = 0;
  auto option = MakeOption<int>("count", "c", "", [&stored](const int& value) { stored = value; });
  EXPECT_THROW(option->Invoke("x"), EConvertError);
  EXPECT_FALSE(option->WasFound());
  option->Invoke("7");
  EXPECT_EQ(stored, 7);
  EXPECT_TRUE(option->WasFound());
  option->ClearFound();
  EXPECT_FALSE(option->WasFound());
}

}  // namespace
}  // namespace quillon::cmdline
