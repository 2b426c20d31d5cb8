/*
 * Checks yes-or-no tests on strings: whether they hold whitespace or several lines, and whether
 * they read as a Boolean, a number or a single character. Accepted texts stand beside close ones
 * that are refused.
 */
#include "core/utils/string_checks.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(StringChecksTest, WhitespaceAndLines) {
  EXPECT_TRUE(DoesStringHaveWhitespace("a b"));
  EXPECT_TRUE(DoesStringHaveWhitespace("a\tb"));
  EXPECT_TRUE(DoesStringHaveWhitespace("a\r"));
  EXPECT_TRUE(DoesStringHaveWhitespace("\n"));
  // A no-break space does not count as whitespace.
  EXPECT_FALSE(DoesStringHaveWhitespace("a\u00A0b"));
  EXPECT_FALSE(DoesStringHaveWhitespace(""));

  EXPECT_TRUE(IsStringMultiline("a\nb"));
  EXPECT_TRUE(IsStringMultiline("a\r\nb"));
  // One final LF only ends the first line; a second one makes another line. A lone CR is no break
  // here.
  EXPECT_TRUE(IsStringMultiline("a\n\n"));
  EXPECT_FALSE(IsStringMultiline("a\n"));
  EXPECT_FALSE(IsStringMultiline("a\rb"));
  EXPECT_FALSE(IsStringMultiline(""));
}

TEST(StringChecksTest, ValueTests) {
  EXPECT_TRUE(StrIsBool("true"));
  EXPECT_TRUE(StrIsBool("FALSE"));
  EXPECT_TRUE(StrIsBool("0"));
  EXPECT_FALSE(StrIsBool("yes"));
  EXPECT_TRUE(StrIsFloat("1.5"));
  EXPECT_TRUE(StrIsFloat("-2E3"));
  EXPECT_FALSE(StrIsFloat("1,5"));
  EXPECT_FALSE(StrIsFloat(""));
  EXPECT_TRUE(StrIsInt("42"));
  // The dollar sign marks hexadecimal, so this is 255.
  EXPECT_TRUE(StrIsInt("$FF"));
  EXPECT_FALSE(StrIsInt("1.0"));
  // All digits, but beyond the 32-bit maximum of 2147483647.
  EXPECT_FALSE(StrIsInt("99999999999"));

  EXPECT_TRUE(StrIsChr("a"));
  EXPECT_TRUE(StrIsChr("€"));
  EXPECT_FALSE(StrIsChr("😀"));  // two UTF-16 units
  EXPECT_FALSE(StrIsChr("ab"));
  EXPECT_FALSE(StrIsChr(""));
}

}  // namespace
}  // namespace quillon
