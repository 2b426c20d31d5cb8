/*
 * Cuts command lines into arguments and checks the pieces, then checks that one quoted argument
 * survives the cut. The table runs SplitCommandLineArguments over plain argument text.
 * SplitCommandLine gets a test of its own because its first word, the program name, treats
 * backslashes differently. The last test joins both directions: what QuoteCommandLineArgument
 * writes, the splitter must read back unchanged.
 */
#include "platform/command_line_split.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

struct SplitCase {
  const char* text;
  std::vector<std::string> argv;
};

class SplitArgumentsTest : public ::testing::TestWithParam<SplitCase> {};

// Backslashes matter just before a quote: in a\\\"b three of them give one backslash and a literal
// quote, while in a\\\\"b c" four give two and the quote opens a quoted stretch. A doubled quote
// inside such a stretch gives one quote and leaves it open, so a"b"" c d stays one argument.
TEST_P(SplitArgumentsTest, FollowsTheRunTimeRules) {
  EXPECT_EQ(SplitCommandLineArguments(GetParam().text), GetParam().argv) << GetParam().text;
}

// The published table of the platform's C run-time, then the corners around it.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitArgumentsTest,
    ::testing::Values(SplitCase{R"("abc" d e)", {"abc", "d", "e"}},
                      SplitCase{R"(a\\b d"e f"g h)", {R"(a\\b)", "de fg", "h"}},
                      SplitCase{R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
                      SplitCase{R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
                      SplitCase{R"(a"b"" c d)", {R"(ab" c d)"}},
                      SplitCase{"", {}},
                      SplitCase{"  \t ", {}},
                      SplitCase{"one\ttwo   three ", {"one", "two", "three"}},
                      SplitCase{R"("")", {""}},
                      SplitCase{R"(a "" b)", {"a", "", "b"}},
                      SplitCase{R"("unterminated quote)", {"unterminated quote"}},
                      SplitCase{R"(trailing\)", {R"(trailing\)"}},
                      SplitCase{R"(C:\My Files\)", {R"(C:\My)", R"(Files\)"}},
                      SplitCase{R"("C:\My Files\\")", {R"(C:\My Files\)"}},
                      SplitCase{R"(\"quoted\")", {R"("quoted")"}},
                      // No shell sees the text: its metacharacters stay literal arguments.
                      SplitCase{";rm -rf x", {";rm", "-rf", "x"}},
                      SplitCase{R"("a;b|c" $(touch x) `id` > out)", {"a;b|c", "$(touch", "x)", "`id`", ">", "out"}},
                      SplitCase{"é € 😀", {"é", "€", "😀"}}));

TEST(SplitCommandLineTest, ProgramNameKeepsBackslashesAndEndsAtABlankOutsideQuotes) {
  EXPECT_EQ(SplitCommandLine(R"("C:\Program Files\tool.exe" /a "b c")"),
            (std::vector<std::string>{R"(C:\Program Files\tool.exe)", "/a", "b c"}));
  // The backslash does not protect the blank after it, so the name ends there.
  EXPECT_EQ(SplitCommandLine(R"(/usr/bin/tool\ x)"), (std::vector<std::string>{R"(/usr/bin/tool\)", "x"}));
  EXPECT_EQ(SplitCommandLine(R"(pro"gram name"x arg)"), (std::vector<std::string>{"program namex", "arg"}));
  EXPECT_EQ(SplitCommandLine("tool"), (std::vector<std::string>{"tool"}));
  // Empty text still yields an empty program name, where SplitCommandLineArguments yields no
  // element.
  EXPECT_EQ(SplitCommandLine(""), (std::vector<std::string>{""}));
}

TEST(QuoteCommandLineArgumentTest, SplitsBackIntoTheSameSingleArgument) {
  const char* const arguments[] = {"",          "plain",        "echo a; echo b", R"(say "hi")",
                                   R"(dir\)",   R"(a\"b)",     R"(\server\share\)", "tab\there",
                                   "é € 😀",    R"("")",        "  blanks  "};
  for (const char* argument : arguments) {
    const std::string quoted = QuoteCommandLineArgument(argument);
    EXPECT_EQ(SplitCommandLineArguments(quoted), (std::vector<std::string>{argument})) << quoted;
    // Behind another argument the quoted text must still stay in one piece.
    EXPECT_EQ(SplitCommandLineArguments("-c " + quoted), (std::vector<std::string>{"-c", argument})) << quoted;
  }
}

}  // namespace
}  // namespace quillon
