// The MSBuild logger's line protocol and the plain summary scanner, over a recording sink.
#include "plugins/dotnet/msbuild/msbuild_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/reflection/enum_info.h"

namespace quillon::testing {
namespace {

// Feeds lines to the output helper and compares what reaches a recording sink. Tagged lines go
// through ProcessLine, which turns them into log lines, group calls and counts. Plain summary
// lines go through CheckForErrorsAndWarnings, which only updates the totals. Start comes first in
// either mode and sets the counts back to zero, so one helper can serve several runs.
class TRecordingSink : public IMSBuildLogSink {
 public:
  void LogLine(const std::string& text, TStatusTag tag) override {
    Lines.push_back(EnumInfo<TStatusTag>().NameOf(static_cast<int>(tag)) + ": " + text);
  }
  void OpenGroup(const std::string& title) override { Lines.push_back("open " + title); }
  void CloseGroup(TStatusTag tag) override {
    Lines.push_back("close " + EnumInfo<TStatusTag>().NameOf(static_cast<int>(tag)));
  }
  std::vector<std::string> Lines;
};

// The logged list is the exact sequence of sink calls, group calls included; the two numbers are
// the helper's counts after the last line.
struct ProtocolCase {
  const char* name;
  std::vector<std::string> input;
  std::vector<std::string> logged;
  int warnings;
  int errors;
};

class MSBuildProtocolTest : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(MSBuildProtocolTest, LogsCountsAndGroups) {
  TRecordingSink sink;
  TKWMSBuildStructuredOutputHelper helper(sink);
  helper.Start("p.proj", true);
  for (const std::string& line : GetParam().input) helper.ProcessLine(line);
  EXPECT_EQ(sink.Lines, GetParam().logged);
  EXPECT_EQ(helper.WarningCount(), GetParam().warnings);
  EXPECT_EQ(helper.ErrorCount(), GetParam().errors);
}

// A tag is two characters between bars; |1|abc and |1 do not fit and are logged whole as
// information. Tag 05 is dropped with its text. Tags 25 and ab each give a notice and then the
// text as warnings, yet the warning count stays 0, unlike tag 11. For a closing tag with text the
// text is logged before the close, so |20|done gives two calls and the empty |19| only one.
INSTANTIATE_TEST_SUITE_P(
    Lines, MSBuildProtocolTest,
    ::testing::Values(
        ProtocolCase{"EmptyError", {"|12|"}, {"Error: "}, 0, 1},
        ProtocolCase{"OneDigitTagIsPlainText", {"|1|abc"}, {"Information: |1|abc"}, 0, 0},
        ProtocolCase{"ShortLineIsPlainText", {"|1"}, {"Information: |1"}, 0, 0},
        ProtocolCase{"LowTagDropped", {"|05|x"}, {}, 0, 0},
        ProtocolCase{"TagAbove24",
                     {"|25|x"},
                     {"Warning: WARNING : This message was marked with unknown logging tag 25", "Warning: x"},
                     0,
                     0},
        ProtocolCase{"LettersReadAsZero",
                     {"|ab|x"},
                     {"Warning: WARNING : This message was marked with unknown logging tag ab", "Warning: x"},
                     0,
                     0},
        ProtocolCase{"Warning", {"|11|w"}, {"Warning: w"}, 1, 0},
        ProtocolCase{"GroupClosedWithSuccess", {"|13|T", "|10|a", "|16|"}, {"open T", "Information: a", "close Success"},
                     0, 0},
        ProtocolCase{"TextThenErrorClose", {"|14|T", "|18|t"}, {"open T", "Information: t", "close Error"}, 0, 0},
        ProtocolCase{"EmptyTextSkippedBeforeSuccessClose", {"|19|", "|20|done"},
                     {"close Success", "Information: done", "close Success"}, 0, 0},
        ProtocolCase{"ErrorCloses", {"|17|x", "|21|y"}, {"close Error", "Information: y", "close Error"}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A total changes only when a number stands before the marker. After 3 warnings and 0 errors, the
// line that begins with the marker and the one with x leave both totals alone; a later line with 2
// sets the errors to 2.
TEST(MSBuildSummaryTest, SummaryLinesSetTheTotals) {
  TRecordingSink sink;
  TKWMSBuildStructuredOutputHelper helper(sink);
  helper.Start("p.proj", false);
  for (const char* line : {"Build succeeded.", "    3 Warning(s)", "    0 Error(s)", "Warning(s) at start",
                           "    x Error(s)"}) {
    helper.CheckForErrorsAndWarnings(line);
  }
  EXPECT_EQ(helper.WarningCount(), 3);
  EXPECT_EQ(helper.ErrorCount(), 0);
  helper.CheckForErrorsAndWarnings("   2 Error(s)");
  EXPECT_EQ(helper.ErrorCount(), 2);
  helper.Start("p.proj", false);
  EXPECT_EQ(helper.ErrorCount(), 0);
  // Scanning the summary never writes to the sink, so the caller has to log the lines itself.
  EXPECT_TRUE(sink.Lines.empty());
}

// Each of the older versions has its own logger assembly, while v18 uses the v4.0 one. An unknown
// version gives an empty name.
TEST(MSBuildSummaryTest, LoggerAssemblyByVersion) {
  EXPECT_EQ(TKWMSBuildStructuredOutputHelper::GetLoggerAssembly(v3), "Kilnworks.MSBuild.Logging.v2.0.dll");
  EXPECT_EQ(TKWMSBuildStructuredOutputHelper::GetLoggerAssembly(v35), "Kilnworks.MSBuild.Logging.v3.5.dll");
  EXPECT_EQ(TKWMSBuildStructuredOutputHelper::GetLoggerAssembly(v18), "Kilnworks.MSBuild.Logging.v4.0.dll");
  EXPECT_EQ(TKWMSBuildStructuredOutputHelper::GetLoggerAssembly(vUnknown), "");
}

}  // namespace
}  // namespace quillon::testing
