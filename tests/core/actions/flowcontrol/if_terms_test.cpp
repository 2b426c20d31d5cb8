/*
 * Checks the plain functions beneath the If and For actions, without running an action. One table
 * drives ChooseComparisonKind and then EvaluateIfTerm with the kind it chose, and further tests
 * cover operator texts, a bad pattern and the recognition of a lone variable reference. A second
 * table covers the iteration count of a For loop.
 */
#include "core/actions/flowcontrol/if_terms.h"

#include <gtest/gtest.h>

#include <string>

#include "core/actions/flowcontrol/for_loop_action.h"
#include "core/base/exception.h"

namespace quillon {
namespace {

struct TermCase {
  const char* left;
  const char* op;
  const char* right;
  bool result;
  // Compared only for operators that IsOrderingOperator accepts. For the others the chosen kind is
  // still passed to EvaluateIfTerm, but this column is not checked.
  TKWIfComparisonType kind;
};

class IfTerm : public ::testing::TestWithParam<TermCase> {};

TEST_P(IfTerm, ComparesByTheKindBothValuesAllow) {
  const TermCase& c = GetParam();
  const TKWIfOperator op = IfOperatorFromText(c.op);
  const TKWIfComparisonType kind = ChooseComparisonKind(c.left, c.right);
  TIfPatternCache patterns;
  EXPECT_EQ(EvaluateIfTerm(op, c.left, c.right, kind, patterns), c.result);
  if (IsOrderingOperator(op)) {
    EXPECT_EQ(kind, c.kind);
  }
}

// The kind decides the answer: "10" > "9" holds as integers, but "10" > "9a" compares as text,
// where '1' sorts before '9'. In the CSV rows blanks count, so "x, a" holds " a" and not "a". CR,
// LF and CRLF part items as commas do, an empty item at the end is dropped ("x,"), and one at the
// start or in the middle counts (",x"). CSV membership ignores case, "is in" does not, and an
// empty left side is not "in" a text.
INSTANTIATE_TEST_SUITE_P(
    Table, IfTerm,
    ::testing::Values(TermCase{"1", "=", "01", true, ctInteger}, TermCase{"abc", "=", "ABC", true, ctString},
                      TermCase{"10", ">", "9", true, ctInteger}, TermCase{"10", ">", "9a", false, ctString},
                      // false < true, however the texts are spelt.
                      TermCase{"true", "<", "FALSE", false, ctBoolean},
                      TermCase{"False", "<", "TRUE", true, ctBoolean}, TermCase{"1", "<", "0", false, ctInteger},
                      TermCase{"1.5", "<", "2.25", true, ctFloat}, TermCase{"2.5", ">=", "2.50", true, ctFloat},
                      TermCase{"9223372036854775807", ">", "-9223372036854775808", true, ctInteger},
                      TermCase{"b", "<>", "B", false, ctString}, TermCase{"a", "<=", "B", true, ctString},
                      TermCase{"a", "is in CSV", "x,a,b", true, ctString},
                      TermCase{"a", "is in CSV", "x, a", false, ctString},
                      TermCase{" a", "is in CSV", "x, a", true, ctString},
                      TermCase{"A", "is in CSV", "x,a", true, ctString},
                      TermCase{"", "is in CSV", "", false, ctString}, TermCase{"", "is in CSV", "x,", false, ctString},
                      TermCase{"", "is in CSV", ",x", true, ctString},
                      TermCase{"a", "is in CSV", "x\r\na", true, ctString},
                      TermCase{"a", "is in CSV", "x\na,b", true, ctString},
                      TermCase{"b", "is in CSV", "x\r\na\rb", true, ctString},
                      TermCase{"x\na", "is in CSV", "x\na", false, ctString},
                      TermCase{"", "is in CSV", "x\r\n", false, ctString},
                      TermCase{"", "is in CSV", "x\n\ny", true, ctString},
                      TermCase{"", "is in CSV", "x\r,", true, ctString},
                      TermCase{"a", "is not in CSV", "x\r\na", false, ctString},
                      TermCase{"q", "is not in CSV", "x,a", true, ctString},
                      TermCase{"rel", "starts with", "RELEASE", false, ctString},
                      TermCase{"RELEASE", "starts with", "rel", true, ctString},
                      TermCase{"RELEASE", "does not start with", "rel", false, ctString},
                      TermCase{"build.LOG", "ends with", ".log", true, ctString},
                      TermCase{"build.log", "does not end with", ".txt", true, ctString},
                      TermCase{"b", "is in", "abc", true, ctString}, TermCase{"B", "is in", "abc", false, ctString},
                      TermCase{"", "is in", "abc", false, ctString}, TermCase{"", "is not in", "abc", true, ctString},
                      TermCase{"Release-2", "matches Regular Expression", "^rel.*\\d$", true, ctString},
                      TermCase{"Release-2", "does not match Regular Expression", "^x", true, ctString},
                      TermCase{"Release", "matches RegExp", "LEAS", true, ctString}));

TEST(IfTerm, OperatorTextsReadBackTrimmedAndExact) {
  EXPECT_EQ(IfOperatorFromText(" <> "), coNotEqual);
  EXPECT_EQ(IfOperatorFromText("is not in CSV"), coNotCSVMember);
  EXPECT_EQ(IfOperatorFromText("matches RegExp"), coRegExpMatch);
  EXPECT_EQ(IfOperatorFromText("does not match RegExp"), coNotRegExpMatch);
  EXPECT_EQ(IfOperatorFromText("foo"), coEqual);
  // Letter case matters here, so "Is In" is as unknown as "foo" and falls back to coEqual.
  EXPECT_EQ(IfOperatorFromText("Is In"), coEqual);
  for (int i = 0; i < 16; ++i) {
    const auto op = static_cast<TKWIfOperator>(i);
    // The values 0 to 15 must survive the trip to text and back. Short forms such as "matches
    // RegExp" are read but not written, as the check after the loop shows.
    EXPECT_EQ(IfOperatorFromText(IfOperatorText(op)), op) << i;
  }
  EXPECT_EQ(IfOperatorText(coRegExpMatch), "matches Regular Expression");
}

TEST(IfTerm, ABadPatternNamesItselfAndTheEngineError) {
  TIfPatternCache patterns;
  try {
    EvaluateIfTerm(coRegExpMatch, "x", "([", ctString, patterns);
    FAIL() << "no error";
  } catch (const Exception& e) {
    // rfind with start 0 can match only at the beginning, so this is a prefix test. The size check
    // then proves that some engine text follows the prefix.
    EXPECT_EQ(e.Message().rfind("Could not evaluate expression \"([\" : ", 0), 0u) << e.Message();
    EXPECT_GT(e.Message().size(), std::string("Could not evaluate expression \"([\" : ").size());
  }
}

TEST(IfTerm, AVariableReferenceStandsAloneOrNotAtAll) {
  EXPECT_EQ(SingleVariableReference("%Built%"), "Built");
  EXPECT_EQ(SingleVariableReference("$(Built)"), "Built");
  // The opening and closing marks need not be of the same form.
  EXPECT_EQ(SingleVariableReference("%Built)"), "Built");
  EXPECT_EQ(SingleVariableReference("%a.b%"), "");
  EXPECT_EQ(SingleVariableReference("%a%%b%"), "");
  EXPECT_EQ(SingleVariableReference("x%a%"), "");
  EXPECT_EQ(SingleVariableReference("%%"), "");
  EXPECT_EQ(SingleVariableReference("$()"), "");
}

// The inputs are 64 bits wide because the span can exceed the 32-bit count: the last table row
// spans 4294967295.
struct CountCase {
  int64_t from;
  int64_t to;
  int64_t step;
  int32_t count;
};

class ForLoopCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ForLoopCount, IsTheFlooredSpanPlusOneWithinRange) {
  const CountCase& c = GetParam();
  EXPECT_EQ(ForLoopIterationCount(c.from, c.to, c.step), c.count);
}

// The count is floor((to - from) / step) + 1: from 1 to 10 by 3 gives 9 / 3 + 1 = 4. A step that
// leads away from the end gives 0, and so does a step of 0. The last row would give 4294967296 and
// is held at 2147483647.
INSTANTIATE_TEST_SUITE_P(Table, ForLoopCount,
                         ::testing::Values(CountCase{1, 5, 2, 3}, CountCase{5, 1, -1, 5}, CountCase{1, 0, 1, 0},
                                           CountCase{5, 1, 1, 0}, CountCase{0, 0, 1, 1}, CountCase{1, 10, 3, 4},
                                           CountCase{10, 1, -3, 4}, CountCase{1, 2, -1, 0}, CountCase{1, 5, 0, 0},
                                           CountCase{2147483645, 2147483647, 1, 3},
                                           CountCase{-2147483648LL, 2147483647, 1, 2147483647}));

}  // namespace
}  // namespace quillon
