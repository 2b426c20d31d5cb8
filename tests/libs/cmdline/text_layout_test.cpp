/*
 * Checks padding, wrapping and trimming on plain strings. Widths count characters, so a UTF-8
 * sequence of several bytes takes one column.
 */
#include "libs/cmdline/text_layout.h"

#include <gtest/gtest.h>

namespace quillon::cmdline {
namespace {

TEST(CmdlineTextLayout, PadCountsCharactersNotBytes) {
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  EXPECT_EQ(PadRight("abcdef", 4), "abcdef");
  // These five bytes hold two characters, so a width of 3 adds one blank.
  EXPECT_EQ(PadRight("\xC3\xA9\xE2\x82\xAC", 3), "\xC3\xA9\xE2\x82\xAC ");
  EXPECT_EQ(DisplayLength("\xF0\x9F\x98\x80x"), 2u);
}

TEST(CmdlineTextLayout, WrapBreaksAfterBreakCharacters) {
  struct Case {
    std::string_view text;
    int64_t width;
    std::vector<std::string> lines;
  };
  // A trailing blank may pass the width: "four " has five characters at width 4. A piece without a
  // break character stays whole, however long. At width 9, "one two " ends after eight characters
  // because "three" would bring the line to 13.
  const Case cases[] = {
      {"", 10, {}},
      {"short", 10, {"short"}},
      {"exactly10!", 10, {"exactly10!"}},
      {"one two three four", 9, {"one two ", "three ", "four"}},
      {"one  two", 4, {"one  ", "two"}},
      {"four five", 4, {"four ", "five"}},
      {"well-known words", 8, {"well-", "known ", "words"}},
      {"a,b,c", 2, {"a,", "b,", "c"}},
      {"unbreakable word", 5, {"unbreakable ", "word"}},
      {"unbreakable", 5, {"unbreakable"}},
      {"line one\nline two", 100, {"line one", "line two"}},
      {"a\r\n\r\nb", 100, {"a", "", "b"}},
      {"\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9", 3, {"\xC3\xA9\xC3\xA9 ", "\xC3\xA9\xC3\xA9"}},
      {"x y", 0, {"x ", "y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width, " ,-"), c.lines) << c.text << " @ " << c.width;
}

TEST(CmdlineTextLayout, Trim) {
  EXPECT_EQ(Trim("  a b \t"), "a b");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(Trim("   "), "");
}

}  // namespace
}  // namespace quillon::cmdline
