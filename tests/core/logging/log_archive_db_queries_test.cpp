#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "core/logging/log_archive_db.h"
#include "core/logging/log_db_fixture.h"

namespace quillon::testing {
namespace {

constexpr const char* kQueriesList = "{0C000000-0000-0000-0000-00000000000C}";
constexpr const char* kQueriesAction = "{0C000000-0000-0000-0000-0000000000A1}";

class LogArchiveDbQueriesTest : public LogDbTest {
 protected:
  void SetUp() override {
    LogDbTest::SetUp();
    log_ = OpenLog();
  }
  // One finished run starting at start, with one action holding messages messages.
  void WriteRun(TDateTime start, bool result, int messages = 1, int maxBuilds = 1000) {
    log_->Receiver_StartBuild("run", start, false, "", false, "");
    log_->Receiver_StartActionList(kQueriesList, "", "Main", 1, 0, start);
    log_->Receiver_StartAction({.ActionID = kQueriesAction,
                                .OriginalActionID = kQueriesAction,
                                .ActionListID = kQueriesList,
                                .ActionName = "Name",
                                .ActionType = "T",
                                .MessageText = "act",
                                .Instance = 1,
                                .ActionListInstance = 1,
                                .Status = bsRunning,
                                .DateTime = start});
    for (int i = 1; i <= messages; ++i) {
      log_->Receiver_LogMessage(kQueriesAction, 1, "message " + std::to_string(i), TStatusTag::Information, start);
    }
    log_->Receiver_EndAction(kQueriesAction, kQueriesList, 1, 1, result, result ? bsCompleted : bsError, start, false);
    log_->Receiver_EndBuild(result, start + 0.001, maxBuilds, false, "", -1);
  }

  std::unique_ptr<TKWLogArchiveDBImpl> log_;
};

TEST_F(LogArchiveDbQueriesTest, TrimmingKeepsTheNewestRunsAndTheHistoryOfTheOthers) {
  for (int i = 0; i < 30; ++i) WriteRun(At(2024, 1, 1) + i, true, 2, 25);
  log_.reset();
  const std::string file = Path("Demo.log5");
  EXPECT_EQ(QueryRows(file, "SELECT count(*) FROM \"Demo:KWBuildHistory\" WHERE Deleted = 1 AND LogID = 0"),
            std::vector<std::string>{"5"});
  EXPECT_EQ(QueryRows(file, "SELECT count(*) FROM Demo WHERE LogType = 1"), std::vector<std::string>{"25"});
  EXPECT_EQ(QueryRows(file, "SELECT min(StartTime) FROM Demo"),
            QueryRows(file, "SELECT min(StartTime) FROM \"Demo:KWBuildHistory\" WHERE Deleted = 0"));
  EXPECT_EQ(QueryRows(file, "SELECT count(*) FROM \"Demo:KWMessages\""), std::vector<std::string>{"50"});
  log_ = OpenLog();
  log_->CheckMaximumBuilds(25);
  TStringList live, all;
  log_->GetBuildIDs(false, live, true, false);
  log_->GetBuildIDs(true, all, false, true);
  EXPECT_EQ(live.Count(), 25);
  ASSERT_EQ(all.Count(), 30);
  EXPECT_EQ(all[29], live[0]);  // oldest first, newest first
  EXPECT_TRUE(log_->GetBuildLogByBuildID(all[0])->GetDeleted());
}

TEST_F(LogArchiveDbQueriesTest, StatisticsBucketRunsByHourWeekdayWeekAndMonth) {
  WriteRun(At(2020, 12, 31, 10, 15), true);
  WriteRun(At(2021, 1, 4, 23, 59), false);
  WriteRun(At(2021, 1, 5, 8), true);
  const auto bucket = [&](TBuildStatsType type, const std::string& label) {
    const auto stats = log_->GetBuildHistoryStats(type, true, true, At(2020, 12, 1), At(2021, 1, 4));
    const int index = stats->IndexOf(label);
    return index < 0 ? std::string("none")
                     : std::to_string(stats->GetStatObject(index).Success) + "/" +
                           std::to_string(stats->GetStatObject(index).Fail);
  };
  EXPECT_EQ(bucket(bsByWeek, "53"), "1/0");
  EXPECT_EQ(bucket(bsByWeek, "1"), "0/1");
  EXPECT_EQ(bucket(bsDayOfWeek, "Thursday"), "1/0");
  EXPECT_EQ(bucket(bsDayOfWeek, "Monday"), "0/1");
  EXPECT_EQ(bucket(bsTimeOfDay, "10:00"), "1/0");
  EXPECT_EQ(bucket(bsTimeOfDay, "23:00"), "0/1");
  EXPECT_EQ(bucket(bsByMonth, "December"), "1/0");
  EXPECT_EQ(bucket(bsByDay, "1/4/2021"), "0/1");
  EXPECT_EQ(bucket(bsByDay, "1/5/2021"), "none");
  const auto weeks = log_->GetBuildHistoryStats(bsByWeek, true, true, 0, 0);
  ASSERT_EQ(weeks->Count(), 53);
  EXPECT_EQ(weeks->GetStatObject(0).Item, "1");
  EXPECT_EQ(weeks->GetStatObject(0).Success, 1);  // 2021-01-05 too, without a range
  EXPECT_EQ(log_->GetBuildHistoryStats(bsDayOfWeek, true, false, 0, 0)->GetStatObject(0).Item, "Monday");
  EXPECT_EQ(log_->GetBuildHistoryStats(bsDayOfWeek, false, true, 0, 0)->GetStatObject(0).Fail, 1);
  EXPECT_EQ(log_->GetBuildHistoryStats(bsDayOfWeek, true, false, 0, 0)->GetStatObject(0).Fail, 0);
}

TEST_F(LogArchiveDbQueriesTest, SuccessRatioCountsFinishedRunsInTheRange) {
  WriteRun(At(2021, 1, 3, 12), true);
  WriteRun(At(2021, 1, 4, 23, 59), false);
  WriteRun(At(2021, 1, 5, 0, 1), true);
  log_->Receiver_StartBuild("unfinished", At(2021, 1, 4, 12), false, "", false, "");
  log_->Receiver_CommitLog();
  int32_t good = -1, bad = -1;
  log_->GetBuildSuccessRatio(good, bad, At(2021, 1, 3, 23), At(2021, 1, 4));
  EXPECT_EQ(good, 0);
  EXPECT_EQ(bad, 1);
  log_->GetBuildSuccessRatio(good, bad, 0, 0);
  EXPECT_EQ(good, 2);
  EXPECT_EQ(bad, 1);
  EXPECT_EQ(log_->GetBuildCount(), 4);
  EXPECT_EQ(log_->GetActionCountOfLastGoodBuild(), 1);
}

TEST_F(LogArchiveDbQueriesTest, ARunCutShortHasFailedAndStoppedWhenTheLogOpensAgain) {
  WriteRun(At(2021, 1, 3, 12), true);
  log_->Receiver_StartBuild("cut short", At(2021, 1, 4, 12), false, "", false, "");
  log_->Receiver_CommitLog();
  EXPECT_EQ(log_->GetActionCountOfLastGoodBuild(), 1);
  // The writer ends without its run's end, as a killed one does; the next open repairs it.
  log_.reset();
  log_ = OpenLog();
  const auto latest = log_->GetLatestBuildHistoryItem();
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->GetBuildTitle(), "cut short");
  EXPECT_FALSE(latest->GetResult());
  EXPECT_EQ(log_->GetActionCountOfLastGoodBuild(), 1);
  log_.reset();
  const std::string file = Path("Demo.log5");
  EXPECT_EQ(QueryRows(file, "SELECT Result, BuildStopped, EndTime FROM \"Demo:KWBuildHistory\" WHERE BuildTitle = 'cut short'"),
            std::vector<std::string>{"0|1|NULL"});
  EXPECT_EQ(QueryRows(file, "SELECT Result FROM Demo WHERE LogType = 1 ORDER BY LogID"),
            (std::vector<std::string>{"1", "0"}));
}

TEST_F(LogArchiveDbQueriesTest, LastErrorTextHoldsTheLastTwentyMessagesOldestFirst) {
  log_->Receiver_StartBuild("run", At(2024, 1, 1), false, "", false, "");
  log_->Receiver_StartActionList(kQueriesList, "", "Main", 1, 0, At(2024, 1, 1));
  log_->Receiver_StartAction({.ActionID = kQueriesAction,
                              .OriginalActionID = kQueriesAction,
                              .ActionListID = kQueriesList,
                              .ActionName = "Name",
                              .ActionType = "T",
                              .MessageText = "act",
                              .Instance = 1,
                              .ActionListInstance = 1,
                              .Status = bsRunning,
                              .DateTime = At(2024, 1, 1)});
  for (int i = 1; i <= 25; ++i) {
    log_->Receiver_LogMessage(kQueriesAction, 1, "m" + std::to_string(i), TStatusTag::Error, At(2024, 1, 1));
  }
  std::string expected = "Action \"act\" [Name] failed.\r\nm6";
  for (int i = 7; i <= 25; ++i) expected += "\r\nm" + std::to_string(i);
  EXPECT_EQ(log_->GetLastActionErrorText(kQueriesAction, 1), expected);
  EXPECT_EQ(log_->GetLastActionErrorText("", 1), "");
  EXPECT_EQ(log_->GetLastActionErrorText(kQueriesAction, 2), "");
}

TEST_F(LogArchiveDbQueriesTest, DeletingARunKeepsItsHistoryAndOtherRuns) {
  WriteRun(At(2024, 1, 1), true, 3);
  WriteRun(At(2024, 1, 2), true, 3);
  TStringList ids;
  log_->GetBuildIDs(false, ids, false, false);
  ASSERT_EQ(ids.Count(), 2);
  log_->DeleteBuildLog(ids[0]);
  EXPECT_EQ(log_->GetBuildCount(), 1);
  EXPECT_EQ(log_->GetLatestBuildHistoryItem()->GetBuildID(), ids[1]);
  log_->DeleteAllData();
  EXPECT_EQ(log_->GetBuildCount(), 0);
  EXPECT_EQ(log_->GetLatestBuildHistoryItem(), nullptr);
  int reports = 0;
  log_->PackLogfile([&](const std::string&, int percent, bool finished) {
    EXPECT_EQ(percent, reports == 0 ? 0 : 100);
    EXPECT_EQ(finished, reports == 1);
    ++reports;
  });
  EXPECT_EQ(reports, 2);
  log_.reset();
  EXPECT_EQ(QueryRows(Path("Demo.log5"), "SELECT count(*), sum(Deleted) FROM \"Demo:KWBuildHistory\""),
            std::vector<std::string>{"2|2"});
  EXPECT_EQ(QueryRows(Path("Demo.log5"), "SELECT count(*) FROM \"Demo:KWMessages\""), std::vector<std::string>{"0"});
}

TEST_F(LogArchiveDbQueriesTest, ARestartContinuesTheLatestRunOrStartsANewOne) {
  log_->Receiver_StartBuild("first", At(2024, 1, 1), true, "", false, "");  // nothing to continue
  log_->Receiver_EndBuild(true, At(2024, 1, 1, 1), 25, false, "", -1);
  const std::string first = log_->GetLatestBuildHistoryItem()->GetBuildID();
  log_->Receiver_StartBuild("again", At(2024, 1, 2), true, "", false, "");
  log_->Receiver_EndBuild(false, At(2024, 1, 2, 1), 25, false, "", -1);
  EXPECT_EQ(log_->GetBuildCount(), 1);
  EXPECT_EQ(log_->GetLatestBuildHistoryItem()->GetBuildID(), first);
  EXPECT_FALSE(log_->GetLatestBuildHistoryItem()->GetResult());
}

}  // namespace
}  // namespace quillon::testing
