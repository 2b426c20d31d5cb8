// Lines handed out for a rewrite: the result puts the chosen break after every line (after the
// last only where asked), passes kept lines on as runs of the source where their breaks are
// already the chosen one, and reads as splitting, changing and joining the lines would.
#include "plugins/file/text/text_line_rewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/file/text/text_lines.h"

namespace quillon {
namespace {

// The result the slow way: every line split off, changed lines upper-cased, joined again.
std::string Reference(std::string_view text, std::string_view lineBreak, bool finalBreak, char marker) {
  std::string out;
  const std::vector<std::string_view> lines = SplitTextLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line(lines[i]);
    if (line.find(marker) != std::string::npos) line = "[" + line + "]";
    out += line;
    if (i + 1 < lines.size() || finalBreak) out += lineBreak;
  }
  return out;
}

struct RewriteCase {
  const char* name;
  const char* text;
  const char* lineBreak;
  bool finalBreak;
};

class LineRewriteTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(LineRewriteTest, ReadsAsSplittingAndJoining) {
  const RewriteCase& c = GetParam();
  for (const char marker : {'x', 'a', '#'}) {
    TLineRewrite rewrite(c.text, c.lineBreak, c.finalBreak);
    std::string out;
    const auto sink = [&out](std::string_view piece) { out.append(piece); };
    std::string_view line;
    while (rewrite.Next(line)) {
      if (line.find(marker) != std::string_view::npos) rewrite.Change("[" + std::string(line) + "]", sink);
    }
    rewrite.Finish(sink);
    EXPECT_EQ(out, Reference(c.text, c.lineBreak, c.finalBreak, marker)) << "marker " << marker;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineRewriteTest,
    ::testing::Values(RewriteCase{"Empty", "", "\n", true}, RewriteCase{"OneBreak", "\n", "\n", true},
                      RewriteCase{"Lf", "ax\nb\nxa\n", "\n", true}, RewriteCase{"NoneAtEnd", "ax\nb\nxa", "\n", false},
                      RewriteCase{"CrLf", "a\r\nbx\r\n\r\nc\r\n", "\r\n", true},
                      RewriteCase{"LoneCr", "a\rx\rb", "\r", false},
                      RewriteCase{"MixedBreaksBecomeTheFirst", "a\r\nb\nx\rc\n\r", "\r\n", true},
                      RewriteCase{"AFinalBreakAdded", "a\nx", "\n", true},
                      RewriteCase{"AFinalBreakDropped", "a\nx\n", "\n", false}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return info.param.name; });

TEST(LineRewriteRunsTest, KeptLinesWithTheirOwnBreaksGoOutAsOneRun) {
  const std::string text = "a\nb\nc\nd\n";
  TLineRewrite rewrite(text, "\n", true);
  std::vector<std::string> pieces;
  const auto sink = [&pieces](std::string_view piece) { pieces.emplace_back(piece); };
  std::string_view line;
  while (rewrite.Next(line)) {
    if (line == "c") rewrite.Change("C", sink);
  }
  rewrite.Finish(sink);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a\nb\n", "C", "\n", "d\n"}));
}

}  // namespace
}  // namespace quillon
