// Sort Text List: the orders over small tables of lines, a random order that is a
// permutation, the sources (text, file) and the failures before anything is sorted.
#include "plugins/file/text/sort_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/base/names.h"
#include "plugins/file/text/text_lines.h"
#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

// Checks an action that splits a text or a file into lines, orders them and stores them in a
// variable, joined by line feeds. Sorter defines OUT and configures the action for a text source.
// Tests for files or failures then override single properties before Run. The results are read
// from OUT, and the closing log message tells which order was applied.
class SortActionTest : public TextActionTest {
 protected:
  std::shared_ptr<TKWSortAction> Sorter(const std::string& text, const std::string& type, bool ascending = true) {
    Define("OUT");
    auto action = Make<TKWSortAction>();
    Set(*action, "SourceText", text);
    Set(*action, "SortType", type);
    Set(*action, "Ascending", ascending ? "True" : "False");
    Set(*action, "OutVariable", "OUT");
    return action;
  }
};

// The last field is the tail of the success message, so a row checks both the resulting lines and
// the order named in the log.
struct SortCase {
  const char* type;
  bool ascending;
  const char* input;
  const char* output;
  const char* order;
};

class SortOrderTest : public SortActionTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortOrderTest, OrdersTheLinesAndJoinsThemWithLineFeeds) {
  const SortCase& c = GetParam();
  ASSERT_TRUE(Run(*Sorter(c.input, c.type, c.ascending))) << Log();
  EXPECT_EQ(Value("OUT").ToString(), c.output);
  EXPECT_EQ(Messages().back(), std::string("Success: Text sorted ") + c.order);
}

// Natural order compares digit runs as numbers, so file2 precedes file10, while ASCII order puts
// file10 first because '1' is below '2'. Natural order also puts abc1 before its own prefix abc.
// Case sensitive order places capitals first, as 'A' is 65 and 'a' is 97. A break at the end of
// the input gives no empty line.
INSTANTIATE_TEST_SUITE_P(
    Table, SortOrderTest,
    ::testing::Values(SortCase{"stNatural", true, "file10\nfile2\nfile1", "file1\nfile2\nfile10", "in ascending natural order"},
                      SortCase{"stASCII", true, "file10\nfile2\nfile1", "file1\nfile10\nfile2", "in ascending ASCII order"},
                      SortCase{"stNatural", true, "abc\nabc1", "abc1\nabc", "in ascending natural order"},
                      SortCase{"stNatural", false, "file2\r\nfile10\r\n", "file10\nfile2", "in descending natural order"},
                      SortCase{"stASCII", false, "b\nA\nc", "c\nb\nA", "in descending ASCII order"},
                      SortCase{"stASCIICaseSensitive", true, "b\nB\na\nA", "A\nB\na\nb",
                               "in ascending case sensitive ASCII order"},
                      SortCase{"stASCII", true, "b\na\n", "a\nb", "in ascending ASCII order"}));

TEST_F(SortActionTest, CaseInsensitiveOrderKeepsTheSameWordInEitherCaseTogether) {
  ASSERT_TRUE(Run(*Sorter("banana\nApple\ncherry\napple", "stASCII")));
  const std::string sorted = Value("OUT").ToString();
  // Apple and apple compare as equal, so their mutual order is left open. The two words and the
  // break between them take 5 + 1 + 5 = 11 characters, a second break is at index 11, and the rest
  // starts at 12.
  EXPECT_TRUE(SameText(sorted.substr(0, 11), "apple\napple")) << sorted;
  EXPECT_EQ(sorted.substr(12), "banana\ncherry");
}

TEST_F(SortActionTest, RandomOrderIsAPermutation) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line" + std::to_string(i) + "\n";
  // Ascending is False here, yet the message names no direction.
  ASSERT_TRUE(Run(*Sorter(text, "stRandom", false)));
  EXPECT_EQ(Messages().back(), "Success: Text sorted randomly");
  const std::string shuffled = Value("OUT").ToString();
  // The result has no final break and the input has one, so a break is added to make an unchanged
  // order compare equal.
  EXPECT_NE(shuffled + "\n", text);  // 1 in 200! to fail
  std::vector<std::string> before, after;
  for (const auto line : SplitTextLines(text)) before.emplace_back(line);
  for (const auto line : SplitTextLines(shuffled)) after.emplace_back(line);
  // With both lists sorted, equality proves that no line was lost, repeated or altered.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
}

TEST_F(SortActionTest, ReadsTheLinesOfAFile) {
  auto action = Sorter("", "stNatural");
  // The file mixes a byte order mark with CRLF, CR and LF breaks. The mark must not stick to the
  // first line, or the stored "b" would differ.
  const std::string file = folder_.Write("in.txt", "\xEF\xBB\xBF" "b\r\nc\ra\n");
  // The source text is empty, which is no failure once a file is used.
  Set(*action, "UseFile", "True");
  Set(*action, "FileName", file);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("OUT").ToString(), "a\nb\nc");
  EXPECT_EQ(Messages().front(), "Information: Loaded text from " + file + ", 3 lines found");
}

struct SortFailureCase {
  const char* source;
  const char* out;
  const char* line;
};

class SortFailureTest : public SortActionTest, public ::testing::WithParamInterface<SortFailureCase> {};

TEST_P(SortFailureTest, FailsBeforeSortingAnything) {
  // The text %EMPTY% is not empty itself but expands to nothing, so emptiness has to be judged
  // after expansion.
  Define("EMPTY");
  auto action = Sorter(GetParam().source, "stNatural");
  Set(*action, "OutVariable", GetParam().out);
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Messages().back(), GetParam().line);
}

// Each row has one fault: the first has a text but no output variable, the second an output
// variable but no text.
INSTANTIATE_TEST_SUITE_P(Table, SortFailureTest,
                         ::testing::Values(SortFailureCase{"a", "", "Error: Output variable not set"},
                                           SortFailureCase{"%EMPTY%", "OUT", "Error: Source Text is empty"}));

TEST_F(SortActionTest, DescribesSourceOrderAndVariable) {
  auto action = Sorter("", "stASCII", false);
  EXPECT_EQ(action->GetFormattedDescription(), "Sort text list in descending ASCII order, output to %OUT%");
  Set(*action, "UseFile", "True");
  Set(*action, "FileName", "in.txt");
  // Random order drops the direction from the description, although Ascending is still False.
  Set(*action, "SortType", "stRandom");
  EXPECT_EQ(action->GetFormattedDescription(), "Sort file [in.txt] randomly, output to %OUT%");
}

}  // namespace
}  // namespace quillon
