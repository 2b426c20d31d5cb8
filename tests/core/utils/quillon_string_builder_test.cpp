/*
 * Runs case-insensitive replacement in a string builder over a table of texts, with and without a
 * start and count, and compares the text left in the builder. Separate calls check the messages of
 * the range errors and that the method returns the builder itself.
 */
#include "core/utils/quillon_string_builder.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"

namespace quillon {
namespace {

struct NoCaseCase {
  const char* text;
  const char* oldValue;
  const char* newValue;
  int start;
  // A negative count selects the overload without a range, and start is then ignored.
  int count;
  const char* expected;
};

class ReplaceNoCaseTest : public ::testing::TestWithParam<NoCaseCase> {};

TEST_P(ReplaceNoCaseTest, Replaces) {
  const NoCaseCase& c = GetParam();
  TQuillonStringBuilder b(c.text);
  if (c.count < 0) {
    b.ReplaceNoCase(c.oldValue, c.newValue);
  } else {
    b.ReplaceNoCase(c.oldValue, c.newValue, c.start, c.count);
  }
  EXPECT_EQ(b.ToString(), c.expected);
}

// The range limits where a match may begin in the original text. In "a-a-a" with start 0 and count
// 3, the matches at 0 and 2 are replaced although the first grows to three characters; the one at
// 4 stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceNoCaseTest,
    ::testing::Values(NoCaseCase{"AbA", "a", "aa", 0, -1, "aabaa"},              // no second matching
                      NoCaseCase{"TKWAction tkwaction", "TKW", "T", 0, -1, "TAction Taction"},
                      NoCaseCase{"aaaa", "A", "b", 1, 2, "abba"},                 // range only
                      NoCaseCase{"xABCx", "abc", "", 1, 1, "xx"},                 // begins within the range
                      NoCaseCase{"a-a-a", "A", "bbb", 0, 3, "bbb-bbb-a"},         // the range end moves
                      NoCaseCase{"abc", "B", "z", 0, 0, "abc"},                   //
                      NoCaseCase{"abc", "", "z", 0, -1, "abc"},                   //
                      NoCaseCase{"Été été", "été", "x", 0, -1, "Été x"},           // ASCII folding only
                      NoCaseCase{"😀Ab", "ab", "€", 0, -1, "😀€"}));

TEST(ReplaceNoCaseTest, RangeErrorsNameTheParameters) {
  TQuillonStringBuilder b("abc");
  try {
    b.ReplaceNoCase("a", "b", -1, 1);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), "Parameter StartIndex cannot be a negative value");
  }
  try {
    b.ReplaceNoCase("a", "b", 0, -1);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), "Parameter Count cannot be a negative value");
  }
  try {
    // 2 + 2 = 4 passes the end of the three-character text.
    b.ReplaceNoCase("a", "b", 2, 2);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), "Input buffer exceeded for StartIndex = 2 and Count = 2");
  }
  EXPECT_EQ(&b.ReplaceNoCase("x", "y", -5, 0), &b);  // count 0 returns at once
}

}  // namespace
}  // namespace quillon
