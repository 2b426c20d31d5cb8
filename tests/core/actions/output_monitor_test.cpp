/*
 * Checks a monitor that watches the lines an action logs and, on a match or a miss, retags, hides,
 * collects or counts them and may overrule the action's result. SendMessage on the fake action
 * passes a message through its monitors, and JudgeAttempt then turns what they remember into a
 * verdict; ResetMonitors clears that memory for the next attempt. Three tables cover single lines,
 * verdicts and multi-line messages, and the tests after them cover several monitors, several
 * messages, termination and failures. The fake keeps what was logged, hidden or stopped, and the
 * checks read it from there.
 */
#include "core/actions/output_monitor.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "core/actions/fake_monitored_action.h"
#include "core/base/reflection/property_info.h"
#include "core/base/variant.h"
#include "core/expr/expression_engine.h"
#include "core/ioc/core_ioc.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {
namespace {

using testing::TFakeMonitoredAction;
using testing::TLoggedMessage;

constexpr TStatusTag kInfo = TStatusTag::Information;
constexpr TStatusTag kSuccess = TStatusTag::Success;
constexpr TStatusTag kError = TStatusTag::Error;

// The defaults let a table row name only the leading options it needs. Rows are filled by
// position, so the order of the fields is part of the tables: {mmString, "cat", mbFailIfFound,
// false, true} asks for whole words with case ignored.
struct TMonitorSetup {
  TMonitorMatchMode mode = mmString;
  const char* matchString = "";
  TMonitorBehaviour behaviour = mbFailIfFound;
  bool caseSensitive = false;
  bool wholeWords = false;
};

std::shared_ptr<TKWActionOutputMonitor> MakeMonitor(const TMonitorSetup& setup) {
  auto monitor = std::make_shared<TKWActionOutputMonitor>();
  monitor->SetMatchMode(setup.mode);
  monitor->SetMatchString(setup.matchString);
  monitor->SetBehaviour(setup.behaviour);
  monitor->SetCaseSensitive(setup.caseSensitive);
  monitor->SetWholeWords(setup.wholeWords);
  monitor->SetVariableName("Found");
  return monitor;
}

// One monitor on one action: the run of one attempt as the base action drives it.
class OutputMonitorTest : public ::testing::Test {
 protected:
  // The order of calls is the order in which the monitors see a message. The returned pointer
  // shares the monitor with the action, so a test can change options between messages.
  std::shared_ptr<TKWActionOutputMonitor> Add(const TMonitorSetup& setup) {
    auto monitor = MakeMonitor(setup);
    action_->monitors.push_back(monitor);
    return monitor;
  }

  std::shared_ptr<TFakeMonitoredAction> action_ = TFakeMonitoredAction::Create();
};

// ---------------------------------------------------------------------------------------
// One line through one monitor: how each match mode matches, and what each behaviour makes
// of a line that matches and of one that does not.

struct TLineCase {
  // Doubles as the test name, so it must be unique in its table and hold only letters, digits and
  // underscores.
  const char* name;
  TMonitorSetup setup;
  std::string line;
  int matches;              // the count the line adds
  TStatusTag tag;           // the logged message's tag
  bool suppressed;
  std::string collected;    // what the variable behaviours keep
};

// GoogleTest finds this by argument type when it prints a parameter; without it, a failure would
// show the raw bytes of the struct.
void PrintTo(const TLineCase& c, std::ostream* os) { *os << c.name; }

class OutputMonitorLineTest : public ::testing::TestWithParam<TLineCase> {};

TEST_P(OutputMonitorLineTest, MatchesAndReacts) {
  const TLineCase& c = GetParam();
  auto action = TFakeMonitoredAction::Create();
  auto monitor = MakeMonitor(c.setup);
  action->monitors.push_back(monitor);

  // Warning is a tag that no row expects, so even the kInfo rows prove that monitoring has set the
  // tag itself.
  action->SendMessage(c.line, TStatusTag::Warning);

  // A pattern that failed to compile would count 0 as well, so an empty error separates a true
  // miss from a broken row.
  EXPECT_EQ(monitor->GetError(), "");
  EXPECT_EQ(monitor->GetMatchCount(), c.matches);
  EXPECT_EQ(monitor->GetMatchedOutput(), c.collected);
  if (c.suppressed) {
    EXPECT_TRUE(action->logged.empty());
    EXPECT_EQ(action->suppressedCount, 1);
  } else {
    ASSERT_EQ(action->logged.size(), 1u);
    // The last field tells the two ways into the log apart: true for a message that went through
    // the monitors, false for one logged past them.
    EXPECT_EQ(action->logged[0], (TLoggedMessage{c.line, c.tag, true}));
  }
}

// The match count and the kept text are separate results. For "abc abc" the text "b" counts 2 but
// the line is kept once, while \d+ on "v 12 and 345" also counts 2 and keeps "12" or "345"
// depending on the behaviour. mbMatchCountToVariable keeps the count as text, and with no match it
// keeps an empty string instead of "0". Whether a hit is good or bad depends on the behaviour: a
// hit under mbSucceedIfNotFound is tagged Error, just as a miss under mbFailIfNotFound is.
const TLineCase kLineCases[] = {
    // Plain text: case folding, escaping of special characters, whole words.
    {"PlainIgnoresCase", {mmString, "error"}, "ERROR: disk full", 1, kError, false, ""},
    {"PlainCaseSensitiveMisses", {mmString, "error", mbFailIfFound, true}, "ERROR: disk full", 0, kInfo, false, ""},
    {"PlainCountsEachOccurrence", {mmString, "ab"}, "ab-AB-ab", 3, kError, false, ""},
    {"PlainSpecialCharactersAreLiteral", {mmString, "a.b(c)*"}, "see a.b(c)* here", 1, kError, false, ""},
    {"PlainDotIsNoWildcard", {mmString, "a.b"}, "axb", 0, kInfo, false, ""},
    {"PlainWholeWordHits", {mmString, "cat", mbFailIfFound, false, true}, "the cat sat", 1, kError, false, ""},
    {"PlainWholeWordMissesInsideWord", {mmString, "cat", mbFailIfFound, false, true}, "concatenate", 0, kInfo, false,
     ""},
    {"PlainNonAsciiIgnoresCase", {mmString, "été"}, "ÉTÉ 2026", 1, kError, false, ""},
    // Wildcards: * any run, ? one character; whole words bound the pattern.
    {"WildcardStar", {mmWildcard, "a*c"}, "abbc", 1, kError, false, ""},
    {"WildcardStarInsideWord", {mmWildcard, "a*c"}, "xabcx", 1, kError, false, ""},
    {"WildcardWholeWordMissesInsideWord", {mmWildcard, "a*c", mbFailIfFound, false, true}, "xabcx", 0, kInfo, false,
     ""},
    {"WildcardWholeWordHits", {mmWildcard, "a*c", mbFailIfFound, false, true}, "x abbc y", 1, kError, false, ""},
    {"WildcardQuestionMarkIsOneCharacter", {mmWildcard, "a?c"}, "abbc", 0, kInfo, false, ""},
    {"WildcardQuestionMark", {mmWildcard, "a?c"}, "abc", 1, kError, false, ""},
    {"WildcardDotIsLiteral", {mmWildcard, "*.log"}, "build.txt", 0, kInfo, false, ""},
    // Regular expressions: the pattern as written; whole words do not wrap it.
    {"RegexCountsMatches", {mmRegex, "\\d+"}, "1 22 333", 3, kError, false, ""},
    {"RegexIgnoresCase", {mmRegex, "^warn(ing)?:"}, "WARNING: low", 1, kError, false, ""},
    {"RegexWholeWordsLeavesPatternAlone", {mmRegex, "cat", mbFailIfFound, false, true}, "concat", 1, kError, false,
     ""},

    // Each behaviour with a match and without one.
    {"FailIfFoundMiss", {mmString, "x", mbFailIfFound}, "abc", 0, kInfo, false, ""},
    {"FailIfNotFoundHit", {mmString, "b", mbFailIfNotFound}, "abc", 1, kSuccess, false, ""},
    {"FailIfNotFoundMiss", {mmString, "x", mbFailIfNotFound}, "abc", 0, kError, false, ""},
    {"SucceedIfFoundHit", {mmString, "b", mbSucceedIfFound}, "abc", 1, kSuccess, false, ""},
    {"SucceedIfFoundMiss", {mmString, "x", mbSucceedIfFound}, "abc", 0, kInfo, false, ""},
    {"SucceedIfNotFoundHit", {mmString, "b", mbSucceedIfNotFound}, "abc", 1, kError, false, ""},
    {"SucceedIfNotFoundMiss", {mmString, "x", mbSucceedIfNotFound}, "abc", 0, kSuccess, false, ""},
    {"SuppressHit", {mmString, "b", mbSuppress}, "abc", 1, kInfo, true, ""},
    {"SuppressMiss", {mmString, "x", mbSuppress}, "abc", 0, kInfo, false, ""},
    {"SuppressNonMatchingHit", {mmString, "b", mbSuppressNonMatching}, "abc", 1, kInfo, false, ""},
    {"SuppressNonMatchingMiss", {mmString, "x", mbSuppressNonMatching}, "abc", 0, kInfo, true, ""},
    {"TerminateIfFoundMiss", {mmString, "x", mbTerminateIfFound}, "abc", 0, kInfo, false, ""},
    // The variable behaviours keep the whole line for text and wildcards, the match texts for
    // regular expressions.
    {"FirstMatchPlainKeepsLine", {mmString, "b", mbFirstMatchToVariable}, "abc abc", 2, kInfo, false, "abc abc"},
    {"FirstMatchRegexKeepsMatch", {mmRegex, "\\d+", mbFirstMatchToVariable}, "v 12 and 345", 2, kInfo, false, "12"},
    {"FirstMatchMiss", {mmRegex, "\\d+", mbFirstMatchToVariable}, "none", 0, kInfo, false, ""},
    {"LastMatchWildcardKeepsLine", {mmWildcard, "v?", mbLastMatchToVariable}, "v1 v2", 2, kInfo, false, "v1 v2"},
    {"LastMatchRegexKeepsMatch", {mmRegex, "\\d+", mbLastMatchToVariable}, "v 12 and 345", 2, kInfo, false, "345"},
    {"AllMatchesPlainKeepsLineOnce", {mmString, "b", mbAllMatchesToVariable}, "abc abc", 2, kInfo, false, "abc abc"},
    {"AllMatchesRegexKeepsEachMatch",
     {mmRegex, "\\d+", mbAllMatchesToVariable},
     "1 22 333",
     3,
     kInfo,
     false,
     "1\r\n22\r\n333"},
    {"AllMatchesRegexNonAscii", {mmRegex, "€\\d", mbAllMatchesToVariable}, "€1 😀 €2", 2, kInfo, false, "€1\r\n€2"},
    {"MatchCountKeepsCount", {mmRegex, "\\d", mbMatchCountToVariable}, "1 2 3 4", 4, kInfo, false, "4"},
    {"MatchCountMiss", {mmRegex, "\\d", mbMatchCountToVariable}, "none", 0, kInfo, false, ""},
    // Empty lines are never looked at: they match nothing and are never hidden.
    {"EmptyLineIsIgnored", {mmString, "x", mbSuppressNonMatching}, "", 0, kInfo, false, ""},
};

// The generator turns the row name into the test name, so a single row can be run as
// Table/OutputMonitorLineTest.MatchesAndReacts/PlainIgnoresCase.
INSTANTIATE_TEST_SUITE_P(Table, OutputMonitorLineTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<TLineCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// The verdict after an attempt, for each behaviour with and without a match.

struct TResultCase {
  const char* name;
  TMonitorSetup setup;
  bool matched;           // one line holding "needle" was logged, else one without it
  bool actionResult;
  bool expected;
  TLoggedMessage message;  // empty text: nothing logged
  int variable = -1;       // -1: none set; 0 the collected text, 1 the count
};

void PrintTo(const TResultCase& c, std::ostream* os) { *os << c.name; }

class OutputMonitorResultTest : public ::testing::TestWithParam<TResultCase> {};

TEST_P(OutputMonitorResultTest, JudgesTheAttempt) {
  const TResultCase& c = GetParam();
  auto action = TFakeMonitoredAction::Create();
  auto setup = c.setup;
  // The rows leave the match string empty because the test sets it here, on a copy, as the
  // parameter is const.
  setup.matchString = "needle";
  auto monitor = MakeMonitor(setup);
  action->monitors.push_back(monitor);
  action->SendMessage(c.matched ? "a needle here" : "nothing here", kInfo);
  // Drops the entry of the line itself, so that what is logged afterwards comes from the verdict
  // alone.
  action->logged.clear();

  EXPECT_EQ(action->JudgeAttempt(c.actionResult), c.expected);

  if (c.message.text.empty()) {
    EXPECT_TRUE(action->logged.empty());
  } else {
    // Logged past the monitors, so a verdict never feeds back into them.
    ASSERT_EQ(action->logged.size(), 1u);
    EXPECT_EQ(action->logged[0], c.message);
  }
  EXPECT_EQ(action->suspendDepth, 0);
  switch (c.variable) {
    case -1:
      EXPECT_TRUE(action->variables.empty());
      break;
    case 0:
      // The kind of value matters as well as its content: collected text is stored as a string,
      // the count as an integer.
      EXPECT_EQ(action->variables["Found"].VarType(), varUString);
      EXPECT_EQ(action->variables["Found"].ToString(), "a needle here");
      break;
    default:
      EXPECT_EQ(action->variables["Found"].VarType(), varInteger);
      EXPECT_EQ(action->variables["Found"].ToInteger(), c.matched ? 1 : 0);
  }
}

// In these rows the failing behaviours only turn true into false and the succeeding ones only
// false into true; suppressing and collecting leave the result as it came. A text behaviour writes
// no variable without a match, whereas the count is written as 0. Messages are compared as a
// whole, down to the full stop that the failing texts end with and the succeeding ones lack.
const TResultCase kResultCases[] = {
    {"FailIfFoundFound", {mmString, "", mbFailIfFound}, true, true, false,
     {"Output Monitor : Failing because \"needle\" found.", kError, false}},
    {"FailIfFoundMissing", {mmString, "", mbFailIfFound}, false, true, true, {}},
    {"FailIfFoundKeepsFailure", {mmString, "", mbFailIfFound}, false, false, false, {}},
    {"FailIfNotFoundMissing", {mmString, "", mbFailIfNotFound}, false, true, false,
     {"Output Monitor : Failing because \"needle\" not found.", kError, false}},
    {"FailIfNotFoundFound", {mmString, "", mbFailIfNotFound}, true, true, true, {}},
    {"SucceedIfFoundFound", {mmString, "", mbSucceedIfFound}, true, false, true,
     {"Output Monitor : Succeeding because \"needle\" found", kSuccess, false}},
    {"SucceedIfFoundMissing", {mmString, "", mbSucceedIfFound}, false, false, false, {}},
    {"SucceedIfNotFoundMissing", {mmString, "", mbSucceedIfNotFound}, false, false, true,
     {"Output Monitor : Succeeding because \"needle\" not found", kSuccess, false}},
    {"SucceedIfNotFoundFound", {mmString, "", mbSucceedIfNotFound}, true, false, false, {}},
    {"SuppressKeepsResult", {mmString, "", mbSuppress}, true, false, false, {}},
    {"SuppressNonMatchingKeepsResult", {mmString, "", mbSuppressNonMatching}, false, true, true, {}},
    {"TerminateIfFoundMissing", {mmString, "", mbTerminateIfFound}, false, true, true, {}},
    {"FirstMatchFound", {mmString, "", mbFirstMatchToVariable}, true, true, true,
     {"Output Monitor : Matching string for \"needle\" written to variable Found", kInfo, false}, 0},
    {"FirstMatchMissingKeepsFailure", {mmString, "", mbFirstMatchToVariable}, false, false, false, {}},
    {"LastMatchFound", {mmString, "", mbLastMatchToVariable}, true, false, false,
     {"Output Monitor : Matching string for \"needle\" written to variable Found", kInfo, false}, 0},
    {"AllMatchesFound", {mmString, "", mbAllMatchesToVariable}, true, true, true,
     {"Output Monitor : 1 matches for \"needle\" written to variable Found", kInfo, false}, 0},
    {"AllMatchesMissing", {mmString, "", mbAllMatchesToVariable}, false, true, true, {}},
    {"MatchCountFound", {mmString, "", mbMatchCountToVariable}, true, true, true,
     {"Output Monitor : 1 matches for \"needle\". Count written to variable Found", kInfo, false}, 1},
    // The count is written even when nothing matched.
    {"MatchCountMissing", {mmString, "", mbMatchCountToVariable}, false, false, false,
     {"Output Monitor : 0 matches for \"needle\". Count written to variable Found", kInfo, false}, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, OutputMonitorResultTest, ::testing::ValuesIn(kResultCases),
                         [](const ::testing::TestParamInfo<TResultCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// Multi-line messages: each line on its own; hidden lines leave the message.

struct TMultiLineCase {
  const char* name;
  TMonitorSetup setup;
  std::string message;
  std::vector<TLoggedMessage> logged;  // empty: the message is hidden
  int matches;
};

void PrintTo(const TMultiLineCase& c, std::ostream* os) { *os << c.name; }

class OutputMonitorMultiLineTest : public ::testing::TestWithParam<TMultiLineCase> {};

TEST_P(OutputMonitorMultiLineTest, MonitorsEachLine) {
  const TMultiLineCase& c = GetParam();
  auto action = TFakeMonitoredAction::Create();
  auto monitor = MakeMonitor(c.setup);
  action->monitors.push_back(monitor);

  action->SendMessage(c.message, kInfo);

  EXPECT_EQ(action->logged, c.logged);
  // A hidden message adds one to the counter however many lines it had: "debug 1\r\ndebug 2" gives
  // 2 matches but 1 suppression.
  EXPECT_EQ(action->suppressedCount, c.logged.empty() ? 1 : 0);
  EXPECT_EQ(monitor->GetMatchCount(), c.matches);
}

// Lines are judged one by one, and if some are hidden the rest are joined again with CR LF. "ok
// a\nnoise\rok b\r\nnoise" splits into four lines, of which "ok a" and "ok b" stay, so the lone
// breaks are lost. For the tag, a miss under mbFailIfFound sets none, so "fine" leaves the Error
// of "fatal 1" in place, while under mbFailIfNotFound "broken" sets Error and "pass" then replaces
// it with Success.
const TMultiLineCase kMultiLineCases[] = {
    {"KeepsOnlyMatchingLines",
     {mmString, "ok", mbSuppressNonMatching},
     "ok 1\r\nnoise\r\nok 2\r\n",
     {{"ok 1\r\nok 2\r\n", kInfo, true}},
     2},
    {"KeepsOnlyMatchingLinesWithoutFinalBreak",
     {mmString, "ok", mbSuppressNonMatching},
     "noise\r\nok 1\r\nnoise",
     {{"ok 1", kInfo, true}},
     1},
    {"HidesMessageWithoutMatch", {mmString, "ok", mbSuppressNonMatching}, "noise\r\nmore noise\r\n", {}, 0},
    {"HidesMessageWhoseEveryLineMatches", {mmRegex, "^debug", mbSuppress}, "debug 1\r\ndebug 2", {}, 2},
    {"SuppressRemovesMatchingLine",
     {mmRegex, "^debug", mbSuppress},
     "step 1\r\ndebug x\r\nstep 2",
     {{"step 1\r\nstep 2", kInfo, true}},
     1},
    // Lone CR and LF end lines too.
    {"SplitsAtLoneBreaks",
     {mmString, "ok", mbSuppressNonMatching},
     "ok a\nnoise\rok b\r\nnoise",
     {{"ok a\r\nok b", kInfo, true}},
     2},
    // Nothing hidden: the message keeps its own line breaks.
    {"UnchangedWhenNothingHidden",
     {mmString, "fatal", mbFailIfFound},
     "step 1\nstep 2\r\nstep 3\r\n",
     {{"step 1\nstep 2\r\nstep 3\r\n", kInfo, true}},
     0},
    // The tag is the one the last line that set one left.
    {"LastTaggingLineDecides",
     {mmString, "fatal", mbFailIfFound},
     "fatal 1\r\nfine\r\n",
     {{"fatal 1\r\nfine\r\n", kError, true}},
     1},
    {"LastTaggingLineDecidesBetweenTwo",
     {mmString, "pass", mbFailIfNotFound},
     "broken\r\npass\r\n",
     {{"broken\r\npass\r\n", kSuccess, true}},
     1},
    // The empty line after the final break is never matched, so it does not fail.
    {"FinalEmptyLineIsNotMonitored",
     {mmString, "pass", mbFailIfNotFound},
     "pass 1\r\npass 2\r\n",
     {{"pass 1\r\npass 2\r\n", kSuccess, true}},
     2},
    // Without CR LF the message is one line, whatever else it holds.
    {"LoneBreaksAloneAreOneLine",
     {mmRegex, "^b", mbSuppress},
     "a\nb",
     {{"a\nb", kInfo, true}},
     0},
};

INSTANTIATE_TEST_SUITE_P(Table, OutputMonitorMultiLineTest, ::testing::ValuesIn(kMultiLineCases),
                         [](const ::testing::TestParamInfo<TMultiLineCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------

TEST_F(OutputMonitorTest, VariableBehavioursCollectAcrossMessages) {
  // All four monitors see v1 to v5 over three messages, the last of which holds two lines. The
  // first one freezes at v1, the second is overwritten up to v5, the third joins the matches with
  // CR LF and the fourth counts 5.
  auto first = Add({mmRegex, "v\\d", mbFirstMatchToVariable});
  auto last = Add({mmRegex, "v\\d", mbLastMatchToVariable});
  auto all = Add({mmRegex, "v\\d", mbAllMatchesToVariable});
  auto count = Add({mmRegex, "v\\d", mbMatchCountToVariable});
  for (const char* line : {"v1 v2", "none", "v3\r\nv4 v5"}) action_->SendMessage(line, kInfo);

  EXPECT_EQ(first->GetMatchedOutput(), "v1");
  EXPECT_EQ(last->GetMatchedOutput(), "v5");
  EXPECT_EQ(all->GetMatchedOutput(), "v1\r\nv2\r\nv3\r\nv4\r\nv5");
  EXPECT_EQ(count->GetMatchedOutput(), "5");

  // A new attempt starts from nothing.
  action_->ResetMonitors();
  action_->SendMessage("v9", kInfo);
  EXPECT_EQ(first->GetMatchedOutput(), "v9");
  EXPECT_EQ(all->GetMatchedOutput(), "v9");
  EXPECT_EQ(count->GetMatchCount(), 1);
}

TEST_F(OutputMonitorTest, TheLastMonitorDecidesTheTag) {
  Add({mmString, "disk", mbFailIfFound});
  Add({mmString, "full", mbSucceedIfFound});
  Add({mmString, "quiet", mbSuppress});
  action_->SendMessage("disk full", kInfo);
  action_->SendMessage("disk ok", kInfo);
  // Two monitors match this line before the third hides it, so hiding wins over their tags.
  action_->SendMessage("disk full, quiet", kInfo);
  // The suppressing monitor sets no tag of its own, so it leaves Information.
  EXPECT_EQ(action_->logged, (std::vector<TLoggedMessage>{{"disk full", kInfo, true}, {"disk ok", kInfo, true}}));
  EXPECT_EQ(action_->suppressedCount, 1);

  // Without the last monitor, the one for "full" has the final word. "disk full" is Error after
  // the first monitor and Success after the second; "disk ok" is also Error at first, but the miss
  // under mbSucceedIfFound puts it back to Information.
  action_->monitors.pop_back();
  action_->logged.clear();
  action_->SendMessage("disk full", kInfo);
  action_->SendMessage("disk ok", kInfo);
  action_->SendMessage("all full", kInfo);
  EXPECT_EQ(action_->logged, (std::vector<TLoggedMessage>{
                                 {"disk full", kSuccess, true}, {"disk ok", kInfo, true}, {"all full", kSuccess, true}}));
}

TEST_F(OutputMonitorTest, LaterMonitorsSeeTheRewrittenMessage) {
  auto hider = Add({mmString, "noise", mbSuppress});
  // Its place after the hiding monitor matters: the first one removes both noise lines, so this
  // one gets only "signal" and counts 0. In the opposite order it would count 2.
  auto counter = Add({mmString, "noise", mbMatchCountToVariable});
  action_->SendMessage("noise 1\r\nsignal\r\nnoise 2", kInfo);
  EXPECT_EQ(hider->GetMatchCount(), 2);
  EXPECT_EQ(counter->GetMatchCount(), 0);
  EXPECT_EQ(action_->logged, (std::vector<TLoggedMessage>{{"signal", kInfo, true}}));
}

TEST_F(OutputMonitorTest, CaseSensitiveErrorFailsASuccessfulAttempt) {
  // caseSensitive keeps its default of false here, which is why "error" matches "ERROR".
  Add({mmString, "error", mbFailIfFound});
  action_->SendMessage("ERROR: cannot open file", kInfo);
  ASSERT_EQ(action_->logged.size(), 1u);
  EXPECT_EQ(action_->logged[0].tag, kError);
  EXPECT_FALSE(action_->JudgeAttempt(true));
}

TEST_F(OutputMonitorTest, TerminatesOnceAndLogsTheLineAsError) {
  Add({mmString, "hang", mbTerminateIfFound});
  action_->SendMessage("start", kInfo);
  // Only this line hits. It makes the monitor stop the action, and since the line is logged past
  // the monitors it cannot match again and stop the action twice.
  action_->SendMessage("hang detected", kInfo);

  // The line itself is hidden and logged again, past the monitors, as an Error.
  EXPECT_EQ(action_->logged,
            (std::vector<TLoggedMessage>{{"start", kInfo, true}, {"hang detected", kError, false}}));
  EXPECT_EQ(action_->terminateCalls, 1);
  EXPECT_EQ(action_->suspendDepth, 0);

  action_->logged.clear();
  // A successful action result does not save a terminated attempt, and the verdict names the
  // termination instead of the usual find.
  EXPECT_FALSE(action_->JudgeAttempt(true));
  EXPECT_EQ(action_->logged, (std::vector<TLoggedMessage>{
                                 {"Ouptut Monitor : Terminated because \"hang\" found.", kError, false}}));
}

TEST_F(OutputMonitorTest, RefusedTerminationIsReportedOnceAndFailsTheAttempt) {
  action_->canTerminate = false;
  Add({mmString, "hang", mbTerminateIfFound});
  // The first hit logs the line past the monitors and then the refusal. The second hit finds the
  // refusal already reported, so the line only gets the Error tag and takes the normal way, as its
  // true flag shows.
  action_->SendMessage("hang 1", kInfo);
  action_->SendMessage("hang 2", kInfo);

  EXPECT_EQ(action_->terminateCalls, 0);
  EXPECT_EQ(action_->logged,
            (std::vector<TLoggedMessage>{{"hang 1", kError, false},
                                         {"Output Monitor Error : Cannot terminate this action.", kError, false},
                                         {"hang 2", kError, true}}));
  action_->logged.clear();
  EXPECT_FALSE(action_->JudgeAttempt(true));
  EXPECT_EQ(action_->logged,
            (std::vector<TLoggedMessage>{
                {"Output Monitor : Failing because \"hang\" found. Unable to terminate action.", kError, false}}));

  // The next attempt may run something that can be stopped: it tries again.
  action_->ResetMonitors();
  action_->canTerminate = true;
  action_->SendMessage("hang 3", kInfo);
  EXPECT_EQ(action_->terminateCalls, 1);
}

TEST_F(OutputMonitorTest, InvalidRegexFailsTheAttemptWithTheCompilerMessage) {
  // The parenthesis is left open. The text is 9 characters long, so the reported offset 9 is its
  // end, the place where the closing one is missing.
  auto monitor = Add({mmRegex, "build (ok", mbFailIfFound});
  // Sent as Warning but logged as Information: the tag is replaced even though the pattern did not
  // compile, and only the text stays as it was.
  action_->SendMessage("build (ok", TStatusTag::Warning);
  action_->SendMessage("build (ok again", kInfo);

  // Both pass unchanged and untouched; the monitor looks at nothing after its failure.
  EXPECT_EQ(action_->logged, (std::vector<TLoggedMessage>{{"build (ok", kInfo, true}, {"build (ok again", kInfo, true}}));
  EXPECT_EQ(monitor->GetMatchCount(), 0);
  const std::string expected =
      "Output Monitor : An error occurred while monitoring output : "
      "Error in regular expression at offset 9: missing closing parenthesis";
  action_->logged.clear();
  EXPECT_FALSE(action_->JudgeAttempt(true));
  EXPECT_EQ(action_->logged, (std::vector<TLoggedMessage>{{expected, kError, false}}));

  // Mended and reset, it works again.
  monitor->SetMatchString("build \\(ok");
  action_->ResetMonitors();
  action_->SendMessage("build (ok", kInfo);
  EXPECT_EQ(monitor->GetError(), "");
  EXPECT_EQ(monitor->GetMatchCount(), 1);
}

TEST_F(OutputMonitorTest, FailingExpansionIsRecordedAndFailsTheAttempt) {
  auto monitor = Add({mmString, "%Missing%", mbSucceedIfFound});
  action_->expand = [](const std::string& text, bool raise) -> std::string {
    // The monitor has to ask for exceptions, as that is how it learns that the match string could
    // not be expanded.
    EXPECT_TRUE(raise);
    throw EInvalidExpressionException("Variable \"Missing\" is not defined [" + text + "]");
  };
  action_->SendMessage("line", kInfo);
  EXPECT_EQ(action_->logged, (std::vector<TLoggedMessage>{{"line", kInfo, true}}));
  action_->logged.clear();
  EXPECT_FALSE(action_->JudgeAttempt(true));
  EXPECT_EQ(action_->logged, (std::vector<TLoggedMessage>{
                                 {"Output Monitor : An error occurred while monitoring output : Variable \"Missing\" "
                                  "is not defined [%Missing%]",
                                  kError, false}}));
}

TEST_F(OutputMonitorTest, MatchStringIsExpandedForEveryMessage) {
  std::string value = "alpha";
  auto monitor = Add({mmString, "%Word%", mbMatchCountToVariable});
  action_->expand = [&value](const std::string& text, bool) { return text == "%Word%" ? value : text; };
  action_->SendMessage("alpha beta", kInfo);
  value = "beta";
  action_->SendMessage("alpha beta beta", kInfo);
  // "alpha" occurs once in the first message and "beta" twice in the second, which makes 3. An
  // expansion kept from the first message would find "alpha" once more and give 2.
  EXPECT_EQ(monitor->GetMatchCount(), 3);
  EXPECT_EQ(monitor->GetActualMatchString(), "beta");
  // Messages name the stored match string, not its expansion.
  action_->logged.clear();
  action_->JudgeAttempt(true);
  ASSERT_EQ(action_->logged.size(), 1u);
  EXPECT_EQ(action_->logged[0].text, "Output Monitor : 3 matches for \"%Word%\". Count written to variable Found");
}

TEST_F(OutputMonitorTest, ChangingAnOptionRebuildsTheExpression) {
  auto monitor = Add({mmString, "abc", mbMatchCountToVariable});
  // Four messages, two hits: "ABC" matches while case is ignored, misses once case counts, "abcd"
  // misses "abc" as a whole word, and a*d matches "abcd". An expression that was built once and
  // kept would hit all four times.
  action_->SendMessage("ABC", kInfo);
  monitor->SetCaseSensitive(true);
  action_->SendMessage("ABC", kInfo);
  monitor->SetWholeWords(true);
  action_->SendMessage("abcd", kInfo);
  monitor->SetMatchMode(mmWildcard);
  monitor->SetWholeWords(false);
  monitor->SetMatchString("a*d");
  action_->SendMessage("abcd", kInfo);
  EXPECT_EQ(monitor->GetMatchCount(), 2);
  EXPECT_EQ(monitor->GetActualMatchString(), "a(.*)d");
}

TEST_F(OutputMonitorTest, RunawayPatternFailsTheAttemptInsteadOfHanging) {
  // The nested plus signs allow about 2 to the power of 39 ways to split forty letters a into
  // groups, and the closing b makes all of them fail, so the engine gives up at its limits instead
  // of trying them.
  Add({mmRegex, "^(a+)+$", mbSuppress});
  // The first line is hidden before the second one runs into the engine's limits: the
  // message still reaches the log whole.
  const std::string message = "aaa\r\n" + std::string(40, 'a') + "b";
  action_->SendMessage(message, kInfo);
  EXPECT_FALSE(action_->JudgeAttempt(true));
  ASSERT_EQ(action_->logged.size(), 2u);
  // The text is compared whole, "aaa" included: hiding takes effect only once all lines of a
  // message have been looked at.
  EXPECT_EQ(action_->logged[0], (TLoggedMessage{message, kInfo, true}));
  // rfind with position 0 tests for a prefix; the rest of the text is the engine's own wording and
  // is left open.
  EXPECT_EQ(action_->logged[1].text.rfind("Output Monitor : An error occurred while monitoring output : ", 0), 0u);
}

TEST(OutputMonitorRegistrationTest, FilesAndContainerKnowTheMonitor) {
  // Released before and after, so that this registration neither builds on earlier state nor is
  // left behind for later tests.
  TCoreIoC::ReleaseSingletons();
  output_monitor_impl::RegisterTypes();
  auto first = TCoreIoC::Resolve<IKWActionOutputMonitor>();
  EXPECT_NE(dynamic_cast<TKWActionOutputMonitor*>(first.get()), nullptr);
  // Two resolves have to give two objects, since a monitor carries match counts and an error of
  // its own.
  EXPECT_NE(first, TCoreIoC::Resolve<IKWActionOutputMonitor>());
  EXPECT_EQ(TSerializationRegistry::FindClass("action.outputmonitor"), &TKWActionOutputMonitor::StaticClass());
  TCoreIoC::ReleaseSingletons();

  // The object is still usable after the release because the shared pointer keeps it alive.
  EXPECT_EQ(first->GetMatchMode(), mmString);
  EXPECT_EQ(first->GetBehaviour(), mbFailIfFound);
  EXPECT_FALSE(first->GetCaseSensitive());
  EXPECT_FALSE(first->GetWholeWords());

  // The stored properties, their type names and the defaults a writer leaves out.
  struct TExpectedProperty {
    const char* name;
    const char* typeName;
    std::optional<int64_t> defaultValue;
  };
  // A default is left out when writing, so changing one in the class also changes what files
  // already saved without that property mean. Enum and Boolean defaults are compared as plain
  // numbers, hence 0 for false.
  const TExpectedProperty expected[] = {
      {"MatchMode", "TMonitorMatchMode", mmString},   {"Behaviour", "TMonitorBehaviour", mbFailIfFound},
      {"MatchString", "string", std::nullopt},       {"CaseSensitive", "Boolean", 0},
      {"WholeWords", "Boolean", 0},                  {"VariableName", "TVariableName", std::nullopt},
  };
  const auto& cls = TKWActionOutputMonitor::StaticClass();
  // Catches a property added to the class but not to the table, which the loop alone would not
  // notice.
  EXPECT_EQ(cls.OwnProperties().size(), std::size(expected));
  for (const auto& property : expected) {
    const TPropertyInfo* info = cls.FindProperty(property.name);
    ASSERT_NE(info, nullptr) << property.name;
    EXPECT_EQ(info->TypeName(), property.typeName) << property.name;
    EXPECT_EQ(info->Default(), property.defaultValue) << property.name;
    EXPECT_TRUE(info->IsWritable() && info->IsPublished()) << property.name;
  }
  auto monitor = std::dynamic_pointer_cast<TKWActionOutputMonitor>(first);
  // Writing through the property info has to reach the same state as the setters, as the getters
  // below confirm.
  cls.FindProperty("Behaviour")->SetOrd(*monitor, mbMatchCountToVariable);
  cls.FindProperty("VariableName")->SetStr(*monitor, "Count");
  EXPECT_EQ(monitor->GetBehaviour(), mbMatchCountToVariable);
  EXPECT_EQ(monitor->GetVariableName(), "Count");
}

}  // namespace
}  // namespace quillon
