// The pattern Text Find / Replace builds from its switches, the shortened description texts,
// and the whole-match tokens kept literal for wildcard substitution.
#include "plugins/file/text/text_find_pattern.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

struct PatternCase {
  const char* text;
  bool regExp, wildcards, wholeWords, wholeLines, caseSensitive;
  const char* pattern;
};

class TextFindPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(TextFindPatternTest, BuildsThePattern) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(BuildTextFindPattern(c.text, {c.regExp, c.wildcards, c.wholeWords, c.wholeLines, c.caseSensitive}),
            c.pattern);
}

INSTANTIATE_TEST_SUITE_P(Table, TextFindPatternTest,
                         ::testing::Values(PatternCase{"a.b", false, false, false, false, true, "a\\.b"},
                                           PatternCase{"a.b", false, false, false, false, false, "(?i)a\\.b"},
                                           PatternCase{"x*y", false, true, false, false, true, "x(.*)y"},
                                           PatternCase{"x?", false, true, false, false, true, "x(.)"},
                                           PatternCase{"w", false, false, true, true, true, "\\bw\\b"},
                                           PatternCase{"w", false, false, false, true, false, "(?i)^w$"},
                                           PatternCase{"a.b", true, true, true, true, false, "a.b"}));

TEST(TextFindShortText, CutsAtTheFirstLineAndAfterEightCharacters) {
  EXPECT_EQ(ShortFindText("0123456789"), "0123456789");
  EXPECT_EQ(ShortFindText("0123456789A"), "01234567...");
  EXPECT_EQ(ShortFindText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x"),
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...");
  EXPECT_EQ(ShortFindText("short\r\nsecond line that is long"), "short");
}

TEST(TextFindWholeMatchTokens, GetABackslashSoTheyStayLiteral) {
  EXPECT_EQ(KeepWholeMatchTokensLiteral("[$1] $0 $& ${0} ${&}"), "[$1] \\$0 \\$& \\${0} \\${&}");
}

}  // namespace
}  // namespace quillon
