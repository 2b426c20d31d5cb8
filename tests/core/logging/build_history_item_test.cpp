/*
 * Writes small runs into a log database through the receiver calls and checks what the run object
 * read back from it answers. Each test describes its actions as specs, WriteRun plays them as one
 * build with one action list, and the test then queries the returned object for child rows, failed
 * actions, search hits or messages. Rows are addressed by the integer log IDs the run hands out,
 * so a test first finds the list's row and then goes down from it. Results are mostly compared as
 * titles in order, which checks selection and ordering together.
 */
#include "core/logging/build_history_item.h"

#include <string>
#include <vector>

#include "core/logging/log_db_fixture.h"

namespace quillon::testing {
namespace {

constexpr const char* kList = "{0B000000-0000-0000-0000-00000000000B}";

// Ten zeros and the two digits of 10 + n fill the twelve places of the last group, so n may run
// from 0 to 89; ActionID(2) ends in "12".
std::string ActionID(int n) { return "{0B000000-0000-0000-0000-" + std::string(10, '0') + std::to_string(10 + n) + "}"; }

struct TActionSpec {
  // Sent as the action's MessageText, which GetLogTitle gives back; ActionName is the same "Name"
  // for every action and cannot tell them apart.
  const char* Title;
  // The status the action ends with; each one is started as bsRunning.
  TKWActionStatus Status;
  bool Hidden;
  std::vector<const char*> Messages;
};

class BuildHistoryItemTest : public LogDbTest {
 protected:
  // One run with one list holding an action per spec, in order; returns the run object.
  std::shared_ptr<IKWBuildHistoryItemPrivate> WriteRun(const std::vector<TActionSpec>& actions) {
    log_ = OpenLog();
    log_->Receiver_StartBuild("Demo.qlp", At(2024, 5, 1), false, "", false, "");
    log_->Receiver_StartActionList(kList, "", "Main", 1, 0, At(2024, 5, 1));
    for (std::size_t i = 0; i < actions.size(); ++i) {
      const TActionSpec& spec = actions[i];
      const std::string id = ActionID(int(i));
      log_->Receiver_StartAction({.ActionID = id,
                                  .OriginalActionID = id,
                                  .ActionListID = kList,
                                  .ActionName = "Name",
                                  .ActionType = "T",
                                  .MessageText = spec.Title,
                                  .Instance = 1,
                                  .ActionListInstance = 1,
                                  .Status = bsRunning,
                                  .DateTime = At(2024, 5, 1),
                                  .Hidden = spec.Hidden});
      for (const char* message : spec.Messages) {
        log_->Receiver_LogMessage(id, 1, message, TStatusTag::Information, At(2024, 5, 1));
      }
      // An ignored error is reported as not ok, like a plain error; only its status tells the two
      // apart.
      const bool ok = spec.Status == bsCompleted || spec.Status == bsSkipped || spec.Status == bsCompletedSkipped;
      log_->Receiver_EndAction(id, kList, 1, 1, ok, spec.Status, At(2024, 5, 1), false);
    }
    // The run ends as a success whatever the specs hold, and its action list is never ended.
    log_->Receiver_EndBuild(true, At(2024, 5, 1, 1), 25, false, "", -1);
    // Null when there is no latest item or it lacks the private interface, so the tests assert on
    // the result before using it.
    return std::dynamic_pointer_cast<IKWBuildHistoryItemPrivate>(log_->GetLatestBuildHistoryItem());
  }

  static std::vector<std::string> Titles(const std::shared_ptr<IKWLogItemCollection>& items) {
    std::vector<std::string> titles;
    // A null collection gives no titles instead of a crash, so this helper cannot tell null from
    // empty; tests that care compare the pointer or the count directly.
    for (int i = 0; items && i < items->GetCount(); ++i) titles.push_back(items->GetLogItem(i)->GetLogTitle());
    return titles;
  }

  int32_t ListRow(const std::shared_ptr<IKWBuildHistoryItemPrivate>& run) {
    // The run's own log ID is the parent of its lists, and WriteRun makes just one, so the first
    // child is the list row.
    return run->GetLogItems(run->GetLogID(), true)->GetLogItem(0)->GetLogID();
  }

  std::unique_ptr<TKWLogArchiveDBImpl> log_;
};

TEST_F(BuildHistoryItemTest, HiddenActionsShowOnlyWhenTheyFailed) {
  const auto run = WriteRun({{"shown", bsCompleted, false, {}},
                             {"hidden ok", bsCompleted, true, {}},
                             {"hidden failed", bsError, true, {}},
                             {"hidden ignored", bsErrorIgnored, true, {}}});
  ASSERT_NE(run, nullptr);
  const int32_t list = ListRow(run);
  // Of the three hidden actions only the successful one is left out; an ignored error still counts
  // as a failure here.
  EXPECT_EQ(Titles(run->GetLogItems(list, false)),
            (std::vector<std::string>{"shown", "hidden failed", "hidden ignored"}));
  EXPECT_EQ(Titles(run->GetLogItems(list, true)).size(), 4u);
  const auto listItem = run->GetLogItem(list);
  ASSERT_NE(listItem, nullptr);
  EXPECT_EQ(listItem->GetLogItemType(), liActionList);
  // WriteRun sends no Receiver_EndActionList, so the list has no end time even though the build
  // has ended.
  EXPECT_EQ(listItem->GetEndTime(), kNotEndedTime);
  // A row without children gives nothing; one without messages an empty collection.
  const int32_t leaf = run->GetLogItems(list, true)->GetLogItem(0)->GetLogID();
  EXPECT_EQ(run->GetLogItems(leaf, true), nullptr);
  EXPECT_EQ(run->GetMessagesForLogItem(leaf)->GetCount(), 0);
  // Zero is no valid row to ask for: it raises an assertion, unlike a real row without children,
  // which gives null.
  EXPECT_THROW(run->GetLogItems(0, true), EAssertionFailed);
}

TEST_F(BuildHistoryItemTest, ActionsInErrorSkipSkippedOnes) {
  const auto run = WriteRun({{"e1", bsError, false, {}},
                             {"skip", bsSkipped, false, {}},
                             {"e2", bsError, false, {}},
                             {"skip2", bsCompletedSkipped, false, {}},
                             {"e3", bsErrorIgnored, false, {}},
                             {"e4", bsError, false, {}}});
  ASSERT_NE(run, nullptr);
  // The argument does not always cut from the same end: 1 gives the last failure, e4, while 3
  // gives the first three, and 0 means no limit. The ignored error e3 counts as a failure in all
  // of these.
  EXPECT_EQ(Titles(run->GetActionsInError(1)), std::vector<std::string>{"e4"});
  EXPECT_EQ(Titles(run->GetLastErrorAction()), std::vector<std::string>{"e4"});
  EXPECT_EQ(Titles(run->GetActionsInError(3)), (std::vector<std::string>{"e1", "e2", "e3"}));
  EXPECT_EQ(Titles(run->GetActionsInError(0)), (std::vector<std::string>{"e1", "e2", "e3", "e4"}));
  EXPECT_EQ(Titles(run->GetIgnoredActionsInError()), std::vector<std::string>{"e3"});
  // The ID is built from the spec's index, skipped actions included, so 2 is the third spec, e2.
  EXPECT_EQ(Titles(run->GetLogsForAction(ActionID(2))), std::vector<std::string>{"e2"});
}

TEST_F(BuildHistoryItemTest, SearchesMatchLiterallyAndIgnoreCase) {
  const auto run = WriteRun({{"percent", bsCompleted, false, {"100% done", "still 100% done"}},
                             {"zeros", bsCompleted, false, {"1000 done"}},
                             {"under", bsCompleted, false, {"a_b"}},
                             {"plain", bsCompleted, false, {"axb"}},
                             {"french", bsCompleted, false, {"l'échec total"}},
                             {"it's \"done\"", bsCompleted, false, {}}});
  ASSERT_NE(run, nullptr);
  // As a LIKE wildcard the percent sign would also let "1000 done" match. Both messages of
  // "percent" match, yet the action is listed once.
  EXPECT_EQ(Titles(run->FindActionsWithDescription("message:0%")), std::vector<std::string>{"percent"});
  // An underscore taken as a wildcard would find "axb" too; the capital in the prefix shows that
  // the prefix ignores case as well.
  EXPECT_EQ(Titles(run->FindActionsWithDescription("Message:a_b")), std::vector<std::string>{"under"});
  // SQLite's built-in LIKE folds case for ASCII letters only, so this match needs folding that
  // knows accented letters.
  EXPECT_EQ(Titles(run->FindActionsWithDescription("message:ÉCHEC")), std::vector<std::string>{"french"});
  // The apostrophe would end a string literal if the text were pasted into SQL unescaped.
  EXPECT_EQ(Titles(run->FindActionsWithDescription("action:it's")), std::vector<std::string>{"it's \"done\""});
  EXPECT_EQ(Titles(run->FindActionsWithDescription("action:PERC")), std::vector<std::string>{"percent"});
  // Titles and messages both.
  EXPECT_EQ(Titles(run->FindActionsWithDescription("done")),
            (std::vector<std::string>{"percent", "zeros", "it's \"done\""}));
  // No match gives null, not an empty collection; Titles would hide that difference.
  EXPECT_EQ(run->FindActionsWithDescription("message:nowhere"), nullptr);
}

TEST_F(BuildHistoryItemTest, MessagesSplitIntoLinesWithTheirTag) {
  const auto run = WriteRun({{"three", bsCompleted, false, {"one\r\ntwo\nthree"}}});
  ASSERT_NE(run, nullptr);
  const int32_t action = run->GetLogItems(ListRow(run), true)->GetLogItem(0)->GetLogID();
  const auto messages = run->GetMessagesForLogItem(action);
  // The CR LF pair is one break; counted as two it would give four lines, and index 2 would no
  // longer be "three".
  ASSERT_EQ(messages->GetCount(), 3);
  EXPECT_EQ(messages->GetLogMessageItem(2)->GetText(), "three");
  EXPECT_EQ(messages->GetLogMessageItem(2)->GetStatusTag(), TStatusTag::Information);
}

TEST_F(BuildHistoryItemTest, AMissingRunIsReportedWithItsCount) {
  auto log = OpenLog();
  try {
    log->GetBuildLogByBuildID("{12345678-0000-0000-0000-000000000000}");
    // FAIL returns from the test, so reaching it means that no exception was thrown for the
    // unknown ID.
    FAIL() << "found";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Invalid record count loading history item. "
                               "BuildID:{12345678-0000-0000-0000-000000000000} RecordCount: 0");
  }
}

}  // namespace
}  // namespace quillon::testing
