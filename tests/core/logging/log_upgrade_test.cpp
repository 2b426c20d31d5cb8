/*
 * Builds old log files with plain SQL, opens them through the log database class and queries what
 * the upgrade left behind. The constructor does the upgrading, so a test prepares the file, opens
 * it once and looks at it after the log object is gone. The version stored in the admin table
 * decides which steps run, which lets the same tables serve for several versions. Where an upgrade
 * or an open must fail, the tests check the message and, for the failed step, that the stored
 * version has not moved.
 */
#include "core/logging/log_upgrade.h"

#include <fstream>
#include <string>
#include <vector>

#include "core/logging/log_db_fixture.h"
#include "core/logging/old_log_fixture.h"

namespace quillon::testing {
namespace {

class LogUpgradeTest : public LogDbTest {
 protected:
  std::string File() const { return Path("Old.log5"); }
  // The version is only the number written into the admin table and need not match the layout of
  // the tables. The rows go in last, since they need the tables.
  void MakeFile(const std::string& tables, int version, const std::string& rows) {
    ExecSql(File(), tables + "INSERT INTO \"Old:KWAdmin\" VALUES ('Version', " + std::to_string(version) + ");" + rows);
  }
  // Opens the log, which upgrades it, and returns the percentages reported. The log is local and
  // closed on return, so the queries that follow read a file nobody holds open.
  std::vector<int> OpenReportingProgress() {
    std::vector<int> percents;
    TKWLogArchiveDBImpl log(File(), false, [&](const std::string& message, int percent, bool finished) {
      EXPECT_EQ(message, "Upgrading Log File...");
      // The finished flag may come only with 100 percent.
      EXPECT_EQ(finished, percent == 100);
      percents.push_back(percent);
    });
    EXPECT_EQ(log.GetTableVersion(), 109);
    return percents;
  }
};

TEST_F(LogUpgradeTest, Version5GainsTheHistoryWithCountersAndLastError) {
  MakeFile(kVersion5Tables, 5, kTwoRuns);
  EXPECT_EQ(OpenReportingProgress(), (std::vector<int>{0, 100}));
  // The first run has three actions with statuses 5, 6 and 4, counted as one successful, one
  // failed and one skipped; {A2} has status 6 and becomes the error action. The second run has no
  // actions, so its counters are 0. Both keep the LogID of their old row, 1 and 6.
  EXPECT_EQ(QueryRows(File(), "SELECT BuildID, LogID, Result, Deleted, TotalActions, SuccessfulActions, ErrorActions,"
                              " SkippedActions, IgnoredActions, ErrorActionID, BuildTitle FROM \"Old:KWBuildHistory\""
                              " ORDER BY LogID"),
            (std::vector<std::string>{"{B1}|1|0|0|3|1|1|1|0|{A2}|first run", "{B2}|6|1|0|0|0|0|0|0|NULL|second run"}));
  // Built from the failed action's row, whose ActionName gives the type and ItemName the name,
  // followed by its messages in order. The message "ok" belongs to another action and stays out.
  EXPECT_EQ(QueryRows(File(), "SELECT LastError FROM \"Old:KWBuildHistory\" WHERE BuildID = '{B1}'"),
            std::vector<std::string>{"Action Type: Run Program, Action Name: Compile\r\nError Details:\r\nboom\r\n"
                                     "second line"});
  // IS NOT also compares nulls, so run and list rows without an action count as equal, while a row
  // with just one of the two ids filled would be found.
  EXPECT_EQ(QueryRows(File(), "SELECT count(*) FROM Old WHERE OriginalActionID IS NOT ActionID"),
            std::vector<std::string>{"0"});
  EXPECT_EQ(QueryRows(File(), "SELECT count(*) FROM Old WHERE HasChildErrors = 0"), std::vector<std::string>{"6"});
  EXPECT_EQ(QueryRows(File(), "SELECT count(*) FROM sqlite_master WHERE name IN ('Xref BuildID ActionID Instance',"
                              " 'KWBuildHistory BuildID Index', 'KWMessages ParentID Index')"),
            std::vector<std::string>{"3"});
  EXPECT_EQ(QueryRows(File(), "SELECT IntValue FROM \"Old:KWAdmin\""), std::vector<std::string>{"109"});
}

TEST_F(LogUpgradeTest, Version108RunsOnlyTheLastStep) {
  // Written by this version's layout, then marked 108 with rows the earlier steps would change.
  { TKWLogArchiveDBImpl log(File(), false, nullptr); }
  // The differing OriginalActionID would be overwritten and the run row copied into the history if
  // earlier steps ran. The dropped index is the one thing the last step has to restore.
  ExecSql(File(), R"(UPDATE "Old:KWAdmin" SET IntValue = 108;
    INSERT INTO "Old" (BuildID, ActionID, OriginalActionID, Instance, LogType) VALUES ('{B1}', '{A1}', '{A0}', 1, 3);
    INSERT INTO "Old" (BuildID, LogType, Result) VALUES ('{B1}', 1, 1);
    DROP INDEX "ParentID Index";)");
  EXPECT_EQ(OpenReportingProgress(), (std::vector<int>{0, 100}));
  EXPECT_EQ(QueryRows(File(), "SELECT OriginalActionID FROM Old WHERE ActionID = '{A1}'"),
            std::vector<std::string>{"{A0}"});
  EXPECT_EQ(QueryRows(File(), "SELECT count(*) FROM \"Old:KWBuildHistory\""), std::vector<std::string>{"0"});
  EXPECT_EQ(QueryRows(File(), "SELECT count(*) FROM sqlite_master WHERE name = 'ParentID Index'"),
            std::vector<std::string>{"1"});
}

TEST_F(LogUpgradeTest, AColumnNameHoldingSqlIsDroppedAsOneName) {
  // A crafted name closes the quotes around it and appends a statement of its own.
  const std::string crafted = R"(x"; INSERT INTO "Old:KWAdmin" VALUES ('Injected', 1); --)";
  { TKWLogArchiveDBImpl log(File(), false, nullptr); }
  std::string quoted = "\"";
  // Doubles each quote inside the name, so SQLite takes the whole text as one column name. The
  // closing quote follows in the statement below.
  for (char c : crafted) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  // The plain column x is needed: without it, dropping a badly quoted name would fail on its first
  // part, and the appended insert would never get its chance to show.
  ExecSql(File(), "UPDATE \"Old:KWAdmin\" SET IntValue = 108; ALTER TABLE \"Old\" ADD COLUMN " + quoted +
                      "\" TEXT; ALTER TABLE \"Old\" ADD COLUMN x TEXT;");
  // Makes sure the column really exists under its full name, or the checks after the upgrade would
  // prove nothing.
  ASSERT_EQ(QueryRows(File(), "SELECT count(*) FROM pragma_table_info('Old') WHERE name = 'x\"; INSERT INTO \"Old:KWAdmin\""
                              " VALUES (''Injected'', 1); --'"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(OpenReportingProgress(), (std::vector<int>{0, 100}));
  EXPECT_EQ(QueryRows(File(), "SELECT count(*) FROM \"Old:KWAdmin\" WHERE Property = 'Injected'"),
            std::vector<std::string>{"0"});
  // Both added columns are gone, as neither belongs to the layout.
  EXPECT_EQ(QueryRows(File(), "SELECT count(*) FROM pragma_table_info('Old') WHERE name LIKE 'x%'"),
            std::vector<std::string>{"0"});
}

TEST_F(LogUpgradeTest, Version2WithTheCrossReferenceIndexKeepsItThroughTheRetype) {
  MakeFile(std::string(kVersion5Tables) +
               "CREATE UNIQUE INDEX \"Xref BuildID ActionID Instance\" ON \"Old\" (Instance, ActionID, BuildID);",
           2, kTwoRuns);
  EXPECT_EQ(OpenReportingProgress(), (std::vector<int>{0, 100}));
  EXPECT_EQ(QueryRows(File(), "SELECT count(*) FROM \"Old:KWBuildHistory\""), std::vector<std::string>{"2"});
  // The columns must come back in the order they were created with above.
  EXPECT_EQ(QueryRows(File(), "SELECT group_concat(name) FROM pragma_index_info('Xref BuildID ActionID Instance')"),
            std::vector<std::string>{"Instance,ActionID,BuildID"});
  EXPECT_FALSE(std::filesystem::exists(Path("Old.tq5lck")));
}

// At version 3 the stored statuses are replaced by 5 in every row. The failed and the skipped
// action then count as successful, giving 3 where the version 5 test gets 1.
TEST_F(LogUpgradeTest, Version3LosesItsStatuses) {
  MakeFile(kVersion5Tables, 3, kTwoRuns);
  EXPECT_EQ(OpenReportingProgress(), (std::vector<int>{0, 100}));
  EXPECT_EQ(QueryRows(File(), "SELECT DISTINCT Status FROM Old"), std::vector<std::string>{"5"});
  EXPECT_EQ(QueryRows(File(), "SELECT SuccessfulActions FROM \"Old:KWBuildHistory\" WHERE BuildID = '{B1}'"),
            std::vector<std::string>{"3"});
}

TEST_F(LogUpgradeTest, ADuplicateKeyStopsTheIndexStep) {
  // The added row repeats the build, action and instance of the first action, so a unique index
  // over them cannot be built.
  MakeFile(kVersion5Tables, 5,
           std::string(kTwoRuns) +
               "INSERT INTO \"Old\" (BuildID, ActionID, Instance, LogType) VALUES ('{B1}', '{A1}', 1, 3);");
  try {
    TKWLogArchiveDBImpl log(File(), false, nullptr);
    FAIL() << "upgraded";
  } catch (const EDatabaseError& error) {
    // Searching backwards from position 0 tests for a prefix; the columns SQLite names after it
    // are not compared.
    EXPECT_EQ(error.Message().rfind("Could not upgrade table index : \r\n\r\nUNIQUE constraint failed", 0), 0u)
        << error.Message();
  }
  // The version stays at 5, so the file does not pass for an upgraded one.
  EXPECT_EQ(QueryRows(File(), "SELECT IntValue FROM \"Old:KWAdmin\""), std::vector<std::string>{"5"});
  EXPECT_FALSE(std::filesystem::exists(Path("Old.tq5lck")));
}

TEST_F(LogUpgradeTest, AFileWithoutItsTablesIsRefused) {
  // A valid database, so opening it works and only the missing log tables can be the reason to
  // refuse it.
  ExecSql(File(), "CREATE TABLE other (x INTEGER);");
  try {
    TKWLogArchiveDBImpl log(File(), false, nullptr);
    FAIL() << "opened";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Message(), "Table does not exist");
  }
}

TEST_F(LogUpgradeTest, AFileThatIsNoDatabaseIsRefused) {
  { std::ofstream(File()) << "this is not a database, just text that is long enough to fill a header....."; }
  try {
    TKWLogArchiveDBImpl log(File(), false, nullptr);
    FAIL() << "opened";
  } catch (const EDatabaseError& error) {
    // The message names the log by its file name without the extension. What follows the line
    // break is left open.
    EXPECT_EQ(error.Message().rfind("Unable to open log file Old\r\n", 0), 0u) << error.Message();
  }
}

}  // namespace
}  // namespace quillon::testing
