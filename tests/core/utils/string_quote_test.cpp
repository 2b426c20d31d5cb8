/*
 * Checks stripping and adding quotes, and padding a text to a length. Quoting first strips a
 * matching outer pair and then wraps the rest, so a text already quoted does not gain a second
 * pair. One table runs the same input through stripping and three ways of quoting.
 */
#include "core/utils/string_quote.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The two fields ending in WhenNeeded expect quotes only where the stripped text calls for them,
// as "a b" with its space does and "a" does not.
struct QuoteCase {
  const char* text;
  const char* stripped;
  const char* quoted;
  const char* quotedWhenNeeded;
  const char* doubleQuotedWhenNeeded;
};

class QuoteTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteTest, StripsThenQuotes) {
  const QuoteCase& c = GetParam();
  EXPECT_EQ(StripQuotes(c.text), c.stripped);
  EXPECT_EQ(QuoteString(c.text), c.quoted);
  EXPECT_EQ(QuoteString(c.text, true), c.quotedWhenNeeded);
  EXPECT_EQ(DoubleQuoteString(c.text, true), c.doubleQuotedWhenNeeded);
}

// Only a matching pair with something inside is stripped. A mismatched pair stays and is wrapped
// as it is, with the inner quote not doubled. An empty text gets quotes only without the flag.
INSTANTIATE_TEST_SUITE_P(
    Texts, QuoteTest,
    ::testing::Values(QuoteCase{"\"\"", "\"\"", "'\"\"'", "\"\"", "\"\""},  // two quotes alone stay
                      QuoteCase{"\"a\"", "a", "'a'", "a", "a"},               //
                      QuoteCase{"'a b'", "a b", "'a b'", "'a b'", "\"a b\""},  //
                      QuoteCase{"\"a'", "\"a'", "'\"a''", "\"a'", "\"a'"},    // mismatched quotes
                      QuoteCase{"a b", "a b", "'a b'", "'a b'", "\"a b\""},   //
                      QuoteCase{"", "", "''", "", ""},                        //
                      QuoteCase{"\"é€\"", "é€", "'é€'", "é€", "é€"}));

TEST(DoubleQuoteStringTest, QuotesAlwaysWithoutTheFlag) {
  EXPECT_EQ(DoubleQuoteString("C:\\Program Files\\x.exe"), "\"C:\\Program Files\\x.exe\"");
  EXPECT_EQ(DoubleQuoteString("\"x.exe\""), "\"x.exe\"");
  EXPECT_EQ(DoubleQuoteString("x.exe"), "\"x.exe\"");
}

TEST(PadStringTest, FillsToTheLengthInCharacters) {
  // With true the fill goes in front; otherwise it goes at the end, with spaces by default.
  EXPECT_EQ(PadString("7", 3, true, u'0'), "007");
  EXPECT_EQ(PadString("ab", 4), "ab  ");
  // A text longer than the length is returned whole, never cut.
  EXPECT_EQ(PadString("abcd", 2, true, u'0'), "abcd");
  EXPECT_EQ(PadString("é", 3, false, u'€'), "é€€");
  EXPECT_EQ(PadString("😀", 3, true, u'.'), ".😀");  // the emoji is two units
  EXPECT_EQ(PadString("a", -5), "a");
  EXPECT_EQ(SpaceString(3), "   ");
  EXPECT_EQ(SpaceString(0), "");
  EXPECT_EQ(SpaceString(-1), "");
}

}  // namespace
}  // namespace quillon
