/*
 * Feeds pieces of text to a TOutputLineSplitter and compares the lines its callback receives with
 * a table of expected results. A row's pieces go to Add in order, then Finish hands over text that
 * no line break has closed, as in "first\nlast", where "last" has no break.
 */
#include "core/process/output_line_splitter.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

struct SplitterCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and a valid
  // gtest name.
  const char* name;
  std::vector<std::string> pieces;  // as the reads deliver them
  std::vector<std::string> lines;   // after the reader has completed
};

class OutputLineSplitterTest : public ::testing::TestWithParam<SplitterCase> {};

TEST_P(OutputLineSplitterTest, CutsPiecesIntoLines) {
  std::vector<std::string> lines;
  TOutputLineSplitter splitter([&](std::string line) { lines.push_back(std::move(line)); });
  for (const std::string& piece : GetParam().pieces) splitter.Add(piece);
  splitter.Finish();
  EXPECT_EQ(lines, GetParam().lines);
}

// In the control character row the literal is split after \x01, since a following b would count as
// another hex digit. The NUL row passes the length 4, because a plain C string would end after
// "a".
INSTANTIATE_TEST_SUITE_P(
    Table, OutputLineSplitterTest,
    ::testing::Values(
        SplitterCase{"LineFeeds", {"a\nb\n"}, {"a", "b"}},
        SplitterCase{"CrLf", {"a\r\nb\r\n"}, {"a", "b"}},
        SplitterCase{"CrLfSplitAcrossPieces", {"abc\r", "\ndef\r\n"}, {"abc", "def"}},
        SplitterCase{"LineSplitAcrossPieces", {"ab", "c", "d\ne"}, {"abcd", "e"}},
        SplitterCase{"NoFinalBreak", {"first\nlast"}, {"first", "last"}},
        SplitterCase{"EmptyLinesKept", {"\n\r\n\n"}, {"", "", ""}},
        SplitterCase{"TabStays", {"two\twords\n"}, {"two\twords"}},
        SplitterCase{"ControlCharactersDropped", {"a\x01" "b\x1b[0mc\x7f\n"}, {"ab[0mc\x7f"}},
        SplitterCase{"TwoControlsLoseNoText", {"one\x02two\x03three\n"}, {"onetwothree"}},
        SplitterCase{"NulBecomesBlank", {std::string("a\0b\n", 4)}, {"a b"}},
        SplitterCase{"LoneCarriageReturnDropped", {"10%\r20%\r100%\n"}, {"10%20%100%"}},
        SplitterCase{"CarriageReturnAtTheVeryEnd", {"done\r"}, {"done"}},
        SplitterCase{"MultiByteText", {"é€\n😀"}, {"é€", "😀"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon
