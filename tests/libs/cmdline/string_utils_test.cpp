/*
 * Runs one table through the splitter and compares the resulting pieces, in order, with the
 * expected ones.
 */
#include "libs/cmdline/string_utils.h"

#include <gtest/gtest.h>

namespace quillon::cmdline {
namespace {

TEST(CmdlineStringUtils, SplitDropsEmptyPieces) {
  struct Case {
    std::string_view text, separator;
    std::vector<std::string> pieces;
  };
  // A separator matches as a whole, so "::" leaves the single colon in "b:c" alone; an empty
  // separator gives the text back as one piece.
  const Case cases[] = {
      {"a,b,c", ",", {"a", "b", "c"}},
      {",,a,,b,", ",", {"a", "b"}},
      {"no separator", ",", {"no separator"}},
      {"", ",", {}},
      {",,,", ",", {}},
      {"a::b:c", "::", {"a", "b:c"}},
      {"text", "", {"text"}},
  };
  for (const Case& c : cases) EXPECT_EQ(TStringUtils::Split(c.text, c.separator), c.pieces) << c.text;
}

}  // namespace
}  // namespace quillon::cmdline
