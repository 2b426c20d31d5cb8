/*
 * Runs the same texts through IsBlankText and TrimControlAndBlanks, so that a text counts as blank
 * exactly when trimming leaves nothing of it.
 */
#include "core/base/trim.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

struct BlankCase {
  std::string text;
  bool blank;
};

class IsBlankTextTest : public ::testing::TestWithParam<BlankCase> {};

TEST_P(IsBlankTextTest, AgreesWithTrimming) {
  EXPECT_EQ(IsBlankText(GetParam().text), GetParam().blank);
  EXPECT_EQ(TrimControlAndBlanks(GetParam().text).empty(), GetParam().blank);
}

// The explicit length 4 keeps the leading NUL, where a plain literal would end at once.
INSTANTIATE_TEST_SUITE_P(Cases, IsBlankTextTest,
                         ::testing::Values(BlankCase{"", true}, BlankCase{" \t\r\n", true},
                                           BlankCase{std::string("\0\x01\x1F ", 4), true},
                                           BlankCase{"  x  ", false}, BlankCase{"\x7F", false},
                                           BlankCase{"\xC3\xA9", false}, BlankCase{"\n\xA0", false}));

}  // namespace
}  // namespace quillon
