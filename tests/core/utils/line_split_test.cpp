#include "core/utils/line_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using namespace std::string_literals;

struct SplitCase {
  std::string text;
  std::vector<std::string> lines;
};

class SplitStrTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitStrTest, ReportsEachLineInOrderWithLastFlagAndNumbers) {
  const SplitCase& c = GetParam();
  std::vector<std::string> lines;
  SplitStr(c.text, [&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(lines, c.lines);

  std::vector<bool> lastFlags;
  SplitStr(c.text, [&](std::string_view, bool isLast) { lastFlags.push_back(isLast); });
  ASSERT_EQ(lastFlags.size(), c.lines.size());
  for (std::size_t i = 0; i < lastFlags.size(); ++i) EXPECT_EQ(lastFlags[i], i + 1 == lastFlags.size()) << i;

  std::vector<std::pair<int, int>> numbers;
  SplitStr(c.text, [&](std::string_view, int number, int count) { numbers.emplace_back(number, count); });
  ASSERT_EQ(numbers.size(), c.lines.size());
  const bool empty = c.lines.size() == 1 && c.lines[0].empty() && c.text.substr(0, c.text.find('\0')).empty();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (empty) {
      EXPECT_EQ(numbers[i], std::make_pair(0, 0));
    } else {
      EXPECT_EQ(numbers[i], std::make_pair(int(i) + 1, int(c.lines.size())));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitStrTest,
    ::testing::Values(SplitCase{"", {""}},                                  //
                      SplitCase{"a\r\nb\r\n", {"a", "b", ""}},              // CR LF at the end adds a line
                      SplitCase{"a\nb\n", {"a", "b"}},                      // a lone LF does not
                      SplitCase{"a\rb\r", {"a", "b"}},                      // nor a lone CR
                      SplitCase{"a\nb\nc", {"a", "b", "c"}},                //
                      SplitCase{"a\r\n\r\nb", {"a", "", "b"}},              //
                      SplitCase{"a\n\rb", {"a", "", "b"}},                  // LF CR is two breaks
                      SplitCase{"\r\n", {"", ""}},                          //
                      SplitCase{"é€\n😀", {"é€", "😀"}},                    //
                      SplitCase{"ab\0cd\nef"s, {"ab"}},                     // a null ends the text
                      SplitCase{"\0x"s, {""}}));

}  // namespace
}  // namespace quillon
