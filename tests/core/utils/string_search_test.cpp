/*
 * Checks the one-based text searches, whose positions count UTF-16 units although the texts are
 * passed as UTF-8. Each row of the PosCase table goes through the FastPos functions and again
 * through SmartPos, so the two routes have to agree. A missing match is 0 there and in
 * FastCharPos3, but -1 in StrPosChar, which answers the position after the match.
 */
#include "core/utils/string_search.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"

namespace quillon {
namespace {

TEST(StrCountSubStrTest, CountsNonOverlappingOccurrences) {
  // Matches do not overlap: "aa" fits at 1, 2 and 3, but the match at 1 uses up two characters, so
  // only 1 and 3 count.
  EXPECT_EQ(StrCountSubStr("aaaa", "aa"), 2);
  EXPECT_EQ(StrCountSubStr("abcabc", "bc"), 2);
  EXPECT_EQ(StrCountSubStr("", "a"), 0);
  EXPECT_EQ(StrCountSubStr("abc", ""), 0);
  EXPECT_EQ(StrCountSubStr("€€€", "€"), 3);
  EXPECT_EQ(StrOccurencesChar("a€b€", u'€'), 2);
  EXPECT_EQ(StrOccurencesChar("abc", u'x'), 0);
}

TEST(StrPosCharTest, GivesThePositionAfterTheNthOccurrence) {
  EXPECT_EQ(StrPosChar("abc", u'b', 1), 3);
  // The second comma is at 4, so the answer is 5.
  EXPECT_EQ(StrPosChar("a,b,c", u',', 2), 5);
  EXPECT_EQ(StrPosChar("a,b", u',', 2), -1);
  // Positions count UTF-16 units: the emoji takes two.
  EXPECT_EQ(StrPosChar("😀é,x", u',', 1), 5);
}

TEST(StrPosCharTest, RejectsOccurrenceZeroAndTheNullCharacter) {
  try {
    StrPosChar("abc", u'b', 0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Occurance for StrOccurancePos can not be less than 1");
  }
  try {
    StrPosChar("abc", u'\0', 1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Char for StrOccurance can not be blank");
  }
}

// One start serves all three expectations. The backward search gives the last match at or after
// start, it does not walk down from start: "bc" in "abcabc" from 1 gives 5.
struct PosCase {
  const char* text;
  const char* sub;
  int start;
  int fastPos;
  int noCase;
  int back;
};

class FastPosTest : public ::testing::TestWithParam<PosCase> {};

TEST_P(FastPosTest, FindsForwardBackwardAndIgnoringCase) {
  const PosCase& c = GetParam();
  EXPECT_EQ(FastPos(c.text, c.sub, c.start), c.fastPos);
  EXPECT_EQ(FastPosNoCase(c.text, c.sub, c.start), c.noCase);
  EXPECT_EQ(FastPosBack(c.text, c.sub, c.start), c.back);
  // SmartPos takes the sought text first, the reverse of FastPos. The third argument asks for
  // matching case, the last for a forward search.
  EXPECT_EQ(SmartPos(c.sub, c.text, true, c.start, true), c.fastPos);
  EXPECT_EQ(SmartPos(c.sub, c.text, false, c.start, true), c.noCase);
  EXPECT_EQ(SmartPos(c.sub, c.text, true, c.start, false), c.back);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, FastPosTest,
    ::testing::Values(PosCase{"abcabc", "bc", 1, 2, 2, 5},      //
                      PosCase{"abcabc", "bc", 3, 5, 5, 5},      //
                      PosCase{"abcabc", "bc", 6, 0, 0, 0},      // nothing at or after 6
                      PosCase{"abcABC", "BC", 1, 5, 2, 5},      //
                      PosCase{"abc", "x", 1, 0, 0, 0},          //
                      PosCase{"abc", "", 1, 0, 0, 0},           //
                      PosCase{"abc", "a", 0, 1, 1, 1},          // a start below 1 is 1
                      PosCase{"é€😀x€", "€", 1, 2, 2, 6},       // UTF-16 positions
                      PosCase{"é€😀x€", "x", 4, 5, 5, 5},       //
                      PosCase{"😀x", "😀", 2, 0, 0, 0},         // start inside the pair
                      PosCase{"ÉtÉ", "É", 2, 3, 3, 3}));

TEST(SmartPosTest, BackwardIgnoringCaseFoldsAsciiOnly) {
  // "AB" at 2 and "ab" at 5 both match, and backward picks the later.
  EXPECT_EQ(SmartPos("ab", "xABxab", false, 1, false), 5);
  EXPECT_EQ(SmartPos("AB", "xABxab", false, 3, false), 5);
  EXPECT_EQ(SmartPos("é", "xÉ", false, 1, false), 0);
}

TEST(FastCharPos3Test, FindsTheFirstOfThreeCharacters) {
  EXPECT_EQ(FastCharPos3("hello, world; x", u';', u',', u'x', 1), 6);
  EXPECT_EQ(FastCharPos3("hello, world; x", u';', u',', u'x', 7), 13);
  EXPECT_EQ(FastCharPos3("hello", u';', u',', u'x', 1), 0);
  // The emoji fills 1 and 2 and "a" is 3, so the euro sign is at 4.
  EXPECT_EQ(FastCharPos3("😀a€b", u'€', u'b', u'b', 1), 4);
}

}  // namespace
}  // namespace quillon
