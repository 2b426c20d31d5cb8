/*
 * Checks Format through tables of format, arguments and expected text, each run by FormatCaseText.
 * Plain arguments must match the kind of their specifier, while variants are converted to what it
 * asks for. Separators and currency layout come from the settings passed in, and a bad format or
 * argument list raises EConvertError quoting the whole format.
 */
#include "core/base/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/base/exception.h"
#include "core/base/variant.h"

namespace quillon {
namespace {

struct FormatTextCase {
  const char* format;
  std::vector<FormatArg> args;
  // Left empty in the failure table, where it is not read.
  const char* text;
};

// The span views the case's own vector, so the case has to outlive the call.
std::string FormatCaseText(const FormatTextCase& c, const FormatSettings& settings = DefaultFormatSettings()) {
  return Format(c.format, std::span<const FormatArg>(c.args), settings);
}

TEST(Format, Specifiers) {
  // Declared ahead of the table so that it outlives the argument built from it.
  const std::string owned = "owned";
  // An explicit index also moves the position for what follows: "%1:s %0:s %s" takes b, then a,
  // then continues after index 0 with b. In "%*:s" the star reads argument 0, the number 1, as the
  // index, which selects "x". Precision pads digits before width pads with spaces, so 7 under
  // "%8.3d" becomes 007 and then gains five spaces. The emoji counts as two towards precision, so
  // "%.1s" drops it whole. The closing bars make trailing padding visible.
  const FormatTextCase cases[] = {
      {"plain text", {}, "plain text"},
      {"%%", {}, "%"},
      {"100%% of %d", {3}, "100% of 3"},
      {"%d", {42}, "42"},
      {"%d", {-42}, "-42"},
      {"%d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
      {"%d", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
      {"%5d|", {42}, "   42|"},
      {"%-5d|", {42}, "42   |"},
      {"%.5d", {-42}, "-00042"},
      {"%8.3d|", {7}, "     007|"},
      {"%1d", {12345}, "12345"},
      {"%u", {-1}, "4294967295"},
      {"%u", {int64_t{-1}}, "18446744073709551615"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%x", {int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
      {"%s", {"abc"}, "abc"},
      {"%s", {owned}, "owned"},
      {"%s", {std::string_view("view")}, "view"},
      {"%s", {'c'}, "c"},
      {"%.2s", {"abcdef"}, "ab"},
      {"%.10s", {"abc"}, "abc"},
      {"%6s|", {"ab"}, "    ab|"},
      {"%-6s|", {"ab"}, "ab    |"},
      {"%4s|", {"é€"}, "  é€|"},  // widths count characters, not bytes
      {"%.1s|", {"😀x"}, "|"},     // never half a character
      {"%.2s|", {"😀x"}, "😀|"},
      {"%f", {1.5}, "1.50"},
      {"%.3f", {3.14159}, "3.142"},
      {"%.0f", {2.5}, "3"},
      {"%10.2f|", {3.14159}, "      3.14|"},
      {"%-8.1f|", {-2.25}, "-2.3    |"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {1234.5}, "1.23E+003"},
      {"%g", {0.5}, "0.5"},
      {"%g", {1e20}, "1E020"},
      {"%.3g", {3.14159}, "3.14"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {1234567.891}, "1,234,568"},
      {"%m", {1234.5}, "$1,234.50"},
      {"%m", {-1234.5}, "($1,234.50)"},
      {"%.0m", {3.0}, "$3"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"%s %0:s %s", {"a", "b"}, "a a b"},
      {"%*d", {5, 42}, "   42"},
      {"%-*d|", {5, 42}, "42   |"},
      {"%.*f", {3, 1.0}, "1.000"},
      {"%*.*f", {8, 2, 3.14159}, "    3.14"},
      {"%*:s", {1, "x", "y"}, "x"},
      {"%D %S %X", {10, "a", 10}, "10 a A"},
      {"%d", {1, 2}, "1"},
      {"%p", {reinterpret_cast<const void*>(uintptr_t{0x1234})}, "0000000000001234"},
      {"%s%%%s", {"a", "b"}, "a%b"},
  };
  for (const auto& c : cases) {
    // Names the failing format, since every row shares the same expectation line.
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatCaseText(c), c.text);
  }
}

TEST(Format, VariantsConvertToWhatTheSpecifierAsks) {
  // The same null gives empty text under %s but raises under %d, as checked below the table. In
  // the "%*d" row one variant is the width and the other the value.
  const TVariant five(5), text("12"), null = TVariant::Null(), minusOne(-1), half(0.5);
  const FormatTextCase cases[] = {
      {"%s", {five}, "5"},
      {"%d", {text}, "12"},
      {"%.2f", {five}, "5.00"},
      {"%s|", {null}, "|"},
      {"%x", {minusOne}, "FFFFFFFF"},
      {"%s", {half}, "0.5"},
      {"%*d", {five, five}, "    5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatCaseText(c), c.text);
  }
  // The variant's own conversion failure comes through unchanged.
  const TVariant word("abc");
  EXPECT_THROW(Format("%d", {word}), EConvertError);
  EXPECT_THROW(Format("%d", {null}), EVariantTypeCastError);
}

TEST(Format, NumbersFollowTheSettings) {
  FormatSettings s;
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  s.CurrencyString = "EUR";
  s.CurrencyFormat = 3;
  s.CurrencyDecimals = 1;
  // Each specifier shows a different setting: 2.25 is rounded to the single currency decimal as
  // 2,3 and format 3 puts EUR after it with a space, while %n keeps its own two decimals.
  EXPECT_EQ(Format("%.2f %n %m %g", {1.5, 1234.5, 2.25, 0.25}, s), "1,50 1.234,50 2,3 EUR 0,25");
}

TEST(Format, MismatchesAndShortArgumentListsRaise) {
  // Plain arguments are not converted: an integer is refused by %f and a float by %d. The other
  // rows cover missing arguments, formats that end before their type letter, an index past the
  // list, non-integer stars and an excessive width.
  const FormatTextCase cases[] = {
      {"%d", {1.5}, ""},          {"%d", {"1"}, ""},        {"%d", {true}, ""},
      {"%x", {2.0}, ""},          {"%s", {1}, ""},          {"%s", {true}, ""},
      {"%f", {1}, ""},            {"%e", {"1"}, ""},        {"%p", {1}, ""},
      {"%d", {}, ""},             {"%s %s", {"a"}, ""},     {"%", {}, ""},
      {"abc%", {1}, ""},          {"%5", {1}, ""},          {"%.2", {1.0}, ""},
      {"%q", {1}, ""},            {"%3:s", {"a"}, ""},      {"%*d", {"x", 1}, ""},
      {"%.*f", {1.5, 1.0}, ""},   {"%-5-d", {1}, ""},       {"%99999999d", {1}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    // EXPECT_THROW would not let the message be compared, hence the explicit try and catch.
    try {
      FormatCaseText(c);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("Format '") + c.format + "' invalid or incompatible with argument");
    }
  }
}

TEST(Format, UserTextIsNeverAFormat) {
  // Specifier-like text inside arguments is copied, not interpreted.
  EXPECT_EQ(Format("%s", {"%s%n%d"}), "%s%n%d");
  // The argument's three characters, null included, plus two brackets make the five expected.
  EXPECT_EQ(Format("[%s]", {std::string("a\0b", 3)}), std::string("[a\0b]", 5));
}

}  // namespace
}  // namespace quillon
