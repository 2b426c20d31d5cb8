// What the runner prints for the run's messages: titles, indented status lines, list status
// lines, hidden actions only when they fail, and the failed action's title at the end.
#include "quillon/console_output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/messaging/message_records.h"

namespace quillon {
namespace {

class ConsoleOutputTest : public ::testing::Test {
 protected:
  // The id links later status, end and build-end messages to the title given here.
  void Start(const std::string& id, const std::string& title, bool hidden = false) {
    console_.Dispatch(TCoreActionStartMessage(id, 1, 0, "TAction", "Action", "desc", title, id, bsRunning, hidden,
                                              "", 0, "list", "list", 1, false, false));
  }
  void Status(const std::string& id, TStatusTag tag, const std::string& text, bool hidden = false) {
    console_.Dispatch(TCoreActionStatusMessage(id, 1, "TAction", "list", "list", 1, tag, text, hidden, false));
  }
  // The title sent here is the fixed text "title", unlike the one given to Start, so a test that
  // sees the right name proves it was remembered from the start message.
  void End(const std::string& id, bool result, bool hidden = false) {
    console_.Dispatch(TCoreActionEndMessage(id, 1, "title", id, result ? bsCompleted : bsError, result, msNone, "", 0,
                                            "list", "list", 1, hidden));
  }

  std::ostringstream out_;
  // Declared after out_ because it is built on that stream and must be destroyed before it.
  TConsoleOutput console_{out_};
};

// A "\r\n" counts as one break, and the label is repeated on each line. The last message belongs
// to the list rather than to an action, so it is not indented.
TEST_F(ConsoleOutputTest, PrintsTitlesAndIndentsEachLineOfAStatusMessage) {
  Start("{A}", "Set Variable [ x ]");
  Status("{A}", TStatusTag::Information, "one\r\ntwo");
  Status("{A}", TStatusTag::Error, "Program returned code  : 1");
  console_.Dispatch(TCoreTargetStatusMessage("list", "list", "", 0, "Main", false, TStatusTag::Warning, "careful"));
  EXPECT_EQ(out_.str(),
            "Set Variable [ x ]\n  Information: one\n  Information: two\n  Error: Program returned code  : 1\n"
            "Warning: careful\n");
}

// A hidden action's title and status lines are held back until its end message tells the result:
// success discards them, failure prints them in order. The final comparison covers the whole
// output, so it also shows that "quiet" did not surface later.
TEST_F(ConsoleOutputTest, AHiddenActionShowsOnlyWhenItFails) {
  Start("{H}", "hidden ok", true);
  Status("{H}", TStatusTag::Information, "quiet", true);
  End("{H}", true, true);
  EXPECT_EQ(out_.str(), "");
  Start("{F}", "hidden failing", true);
  Status("{F}", TStatusTag::Error, "broke", true);
  End("{F}", false, true);
  EXPECT_EQ(out_.str(), "hidden failing\n  Error: broke\n");
}

// {B} gets no end message here, so its title must be found from the start message alone. A later
// build end with an empty id clears the name again.
TEST_F(ConsoleOutputTest, TheBuildEndNamesTheFailedActionByItsTitle) {
  Start("{A}", "first");
  Start("{B}", "Execute Program [ false ]");
  console_.Dispatch(TCoreBuildEndMessage("{B}", 1, false, false));
  EXPECT_TRUE(console_.GetBuildEnded());
  EXPECT_EQ(console_.GetFailedActionTitle(), "Execute Program [ false ]");
  console_.Dispatch(TCoreBuildEndMessage("", 0, true, false));
  EXPECT_EQ(console_.GetFailedActionTitle(), "");
}

// {E} starts and ends while {D} is still running, and {F} runs after the failure, yet neither
// displaces the title of {D}. Naming {A}, which ended well, yields an empty title.
TEST_F(ConsoleOutputTest, AFailedActionIsNamedAfterOthersSucceededBeforeIt) {
  for (const char* id : {"{A}", "{B}", "{C}"}) {
    Start(id, std::string("ok ") + id);
    End(id, true);
  }
  Start("{D}", "fails");
  Start("{E}", "nested ok");
  End("{E}", true);
  End("{D}", false);
  Start("{F}", "after");
  End("{F}", true);
  console_.Dispatch(TCoreBuildEndMessage("{D}", 1, false, false));
  EXPECT_EQ(console_.GetFailedActionTitle(), "fails");
  console_.Dispatch(TCoreBuildEndMessage("{A}", 1, false, false));
  EXPECT_EQ(console_.GetFailedActionTitle(), "");
  // Titles appear when visible actions start, and their end messages add nothing.
  EXPECT_EQ(out_.str(), "ok {A}\nok {B}\nok {C}\nfails\nnested ok\nafter\n");
}

// The second constructor argument turns on the quiet mode. A title waits for the action's first
// warning or error and is printed once, so {A} leaves no trace and {B} has one title above two
// lines. "before" is dropped, not delayed. List messages pass the same filter but stay unindented.
TEST(QuietConsoleOutputTest, PrintsWarningsAndErrorsUnderTheirActionsTitleOnly) {
  std::ostringstream out;
  TConsoleOutput console(out, true);
  auto start = [&](const std::string& id, const std::string& title) {
    console.Dispatch(TCoreActionStartMessage(id, 1, 0, "TAction", "Action", "desc", title, id, bsRunning, false, "", 0,
                                             "list", "list", 1, false, false));
  };
  auto status = [&](const std::string& id, TStatusTag tag, const std::string& text) {
    console.Dispatch(TCoreActionStatusMessage(id, 1, "TAction", "list", "list", 1, tag, text, false, false));
  };
  start("{A}", "talkative");
  status("{A}", TStatusTag::Information, "chatter");
  status("{A}", TStatusTag::Success, "done");
  start("{B}", "worried");
  status("{B}", TStatusTag::Information, "before");
  status("{B}", TStatusTag::Warning, "careful");
  status("{B}", TStatusTag::Error, "broke");
  console.Dispatch(TCoreTargetStatusMessage("list", "list", "", 0, "Main", false, TStatusTag::Information, "list chat"));
  console.Dispatch(TCoreTargetStatusMessage("list", "list", "", 0, "Main", false, TStatusTag::Error, "list broke"));
  EXPECT_EQ(out.str(), "worried\n  Warning: careful\n  Error: broke\nError: list broke\n");
}

// The text already in the string is kept. An empty message still yields one line, the label
// followed by a colon and a space.
TEST(IndentedStatusLinesTest, SplitsOnEitherLineBreakAndAppends) {
  std::string lines = "before\n";
  AppendIndentedStatusLines(lines, "Information", "a\nb\r\nc", "  ");
  EXPECT_EQ(lines, "before\n  Information: a\n  Information: b\n  Information: c\n");
  lines.clear();
  AppendIndentedStatusLines(lines, "Error", "", "");
  EXPECT_EQ(lines, "Error: \n");
}

}  // namespace
}  // namespace quillon
