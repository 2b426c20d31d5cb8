// The runner's run log, with the runner run as a program on copies of the samples: where the
// log lies, what it holds, a second instance, passwords, and a kill in the middle of a run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/quillon/runner_fixture.h"
#include "core/base/string_list.h"
#include "core/logging/file_text.h"
#include "core/logging/log_archive.h"
#include "core/logging/log_db_fixture.h"
#include "core/logging/log_error_sink.h"
#include "core/logging/log_transformer.h"
#include "test_paths.h"

namespace quillon::testing {
namespace {

std::string SamplesDir() { return FixturesDir() + "/../../samples"; }

class RunnerLogTest : public RunnerTest {};

// Lines of the console that name an action: not indented, not an action list's message, not
// the result lines.
std::vector<std::string> ActionLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  auto isMessage = [](const std::string& text) {
    for (const char* tag : {"Information: ", "Success: ", "Warning: ", "Error: ", "Debug: "}) {
      if (text.starts_with(tag)) return true;
    }
    return false;
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != ' ' && !isMessage(line) && !line.starts_with("Run result") &&
        !line.starts_with("Failed action")) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST_F(RunnerLogTest, EachRunOfAProjectIsLoggedBesideIt) {
  const std::string project = Copy(SamplesDir(), "hello.tqp5");
  const TRun first = Run(project);
  ASSERT_EQ(first.Status, 0) << first.Out << first.Err;
  ASSERT_TRUE(std::filesystem::exists(Path("hello.log5")));
  EXPECT_FALSE(std::filesystem::exists(Path("hello.log5-wal")));
  EXPECT_FALSE(std::filesystem::exists(Path("hello.tq5lck")));
  {
    TKWLogArchive archive;
    ASSERT_TRUE(archive.Open(Path("hello.log5"), false, {}));
    EXPECT_EQ(archive.GetLogCount(), 1);
    auto run = archive.GetLatestBuildHistoryItem();
    EXPECT_TRUE(run->GetResult());
    archive.Close();
    // The actions the console printed, in order; the log's titles may carry a result after.
    const auto rows = QueryRows(Path("hello.log5"), "SELECT ItemName FROM hello WHERE LogType = 3 ORDER BY LogID");
    const auto printed = ActionLines(first.Out);
    ASSERT_EQ(rows.size(), printed.size()) << first.Out;
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(rows[i].starts_with(printed[i])) << rows[i];
    EXPECT_EQ(QueryRows(Path("hello.log5"), "SELECT count(*) FROM \"hello:KWMessages\" WHERE Message = 'Linux'"),
              std::vector<std::string>{"1"});
  }
  const TRun second = Run(project);
  ASSERT_EQ(second.Status, 0) << second.Err;
  EXPECT_EQ(QueryRows(Path("hello.log5"), "SELECT count(*) FROM \"hello:KWBuildHistory\""),
            std::vector<std::string>{"2"});
  EXPECT_TRUE(sink_.Reports().empty());
}

TEST_F(RunnerLogTest, ALocationFileBesideTheProjectNamesTheLogsFolder) {
  const std::string project = Copy(SamplesDir(), "hello.tqp5");
  std::filesystem::create_directories(Path("logs"));
  std::ofstream(Path("hello.tqlcfg")) << "[default]\ndefault=" << Path("logs") << "\n";
  const TRun run = Run(project);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(std::filesystem::exists(Path("logs/hello.log5")));
  EXPECT_FALSE(std::filesystem::exists(Path("hello.log5")));
}

TEST_F(RunnerLogTest, ASecondInstanceFindsTheLogLockedAndLeavesItAlone) {
  const std::string project = Copy(FixturesDir() + "/quillon", "delay.tqp5");
  const pid_t first = Start(project, "first");
  WaitForOutput("first", "Information: Delay 10 seconds");
  const TRun second = Run(project, "second");
  EXPECT_EQ(second.Status, 9);
  EXPECT_NE(second.Err.find("Log file is locked by another Tessera instance"), std::string::npos) << second.Err;
  EXPECT_TRUE(second.Out.ends_with("Run result: PROJECTLOADERROR\n")) << second.Out;
  const TRun done = Finish(first, "first");
  EXPECT_EQ(done.Status, 1) << done.Out;  // the sample fails on purpose after its Delay
  EXPECT_FALSE(std::filesystem::exists(Path("delay.1.log5")));
  EXPECT_EQ(QueryRows(Path("delay.log5"), "SELECT count(*) FROM \"delay:KWBuildHistory\""),
            std::vector<std::string>{"1"});
}

// A password copied and then failed on by Set Variable: its value is in no byte the run
// leaves behind.
TEST_F(RunnerLogTest, APasswordIsInNoByteOfTheLogItsExportsOrTheOutput) {
  const std::string project = Copy(FixturesDir() + "/quillon", "password_log.tqp5");
  const TRun run = Run(project);
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Set Variable Count to [ ***** ]"), std::string::npos) << run.Out;
  std::vector<std::string> files = {run.Out, run.Err};
  for (const char* side : {"", "-wal"}) files.push_back(ReadFile(Path("password_log.log5") + side));
  TKWLogArchive archive;
  ASSERT_TRUE(archive.Open(Path("password_log.log5"), true, {}));
  const std::string buildID = archive.GetLatestBuildHistoryItem()->GetBuildID();
  const TKWLogExportOptions all{eoIncludeXMLRoot, eoIncludeActionOutput, eoIncludeHiddedActions,
                                eoIncludeActionType};
  std::string text = Path("run.txt"), xml = Path("run.xml");
  ASSERT_TRUE(archive.ExportBuildLog(efText, buildID, "", project, text, all));
  ASSERT_TRUE(archive.ExportBuildLog(efXML, buildID, "", project, xml, all));
  TKWLogTransformer transformer(nullptr);
  ASSERT_TRUE(transformer.Transform(nullptr, Path("run.html"),
                                    FixturesDir() + "/../../apps/quillon/Stylesheets/ConvertLogToHTML.xsl", {}, all,
                                    TLogExportHtmlTheme::Light, TLogExportHTMLStyle::Flat, efHTML, xml));
  for (const std::string& name : {text, xml, Path("run.html")}) files.push_back(ReadFile(name));
  EXPECT_NE(files[4].find("Set Variable Count to [ *****"), std::string::npos) << files[4];
  for (const std::string& bytes : files) EXPECT_EQ(bytes.find("canary"), std::string::npos);
}

// A log that reaches the file size limit (as on a full disk) is sound: it keeps the earlier
// runs, stays where it is, and the run goes on unlogged to its own end.
TEST_F(RunnerLogTest, ALogPastTheFileSizeLimitKeepsItsRunsAndTheRunEndsWithLogFileProblem) {
  const std::string project = Copy(FixturesDir() + "/quillon", "run_mode.tqp5");
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Run(project).Status, 0);
  // 4 KiB: less than the first page the run would write, more than what it prints.
  const TRun run = Run(project, "limited", {"/bin/sh", "-c", "ulimit -f 8 && exec \"$0\" \"$1\""});
  EXPECT_EQ(run.Status, 5) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Information: console=True"), std::string::npos) << run.Out;
  EXPECT_TRUE(run.Out.ends_with("Run result: LOGFILEPROBLEM\n")) << run.Out;
  EXPECT_NE(run.Err.find("The log file run_mode.log5 cannot be written: "), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("(File too large)"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("corrupt"), std::string::npos) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(Path("run_mode.1.log5")));
  EXPECT_EQ(QueryRows(Path("run_mode.log5"), "SELECT count(*) FROM \"run_mode:KWBuildHistory\""),
            std::vector<std::string>{"2"});
  EXPECT_EQ(QueryRows(Path("run_mode.log5"), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// A disk filled by the log's own write-ahead file, which the full disk keeps from being folded
// back into the log, gets the answer a disk full before the run gets: the run goes on unlogged.
// Once there is room again, the log takes runs as before.
TEST_F(RunnerLogTest, AWriteAheadFileLeftByAFullDiskLeavesLaterRunsUnloggedNotRefused) {
  const std::string project = Copy(FixturesDir() + "/quillon", "run_mode.tqp5");
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Run(project).Status, 0);
  {
    // Committed changes left in the write-ahead file: folding them back would grow the log by
    // more than the file size limit below lets it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path("run_mode.log5").c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE \"run_mode:KWBuildHistory\" SET UserNotes = hex(randomblob(500000))",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  // Room for the log as it is and 200 KiB more: not for what the write-ahead file holds, nor
  // for the write-ahead file to grow.
  const std::uintmax_t limit = std::filesystem::file_size(Path("run_mode.log5")) + 200 * 1024;
  ASSERT_GT(std::filesystem::file_size(Path("run_mode.log5-wal")), limit);
  const std::string ulimit = "ulimit -f " + std::to_string(limit / 512);  // blocks of 512 bytes
  const TRun run = Run(project, "full", {"/bin/sh", "-c", ulimit + " && exec \"$0\" \"$1\""});
  EXPECT_EQ(run.Status, 5) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Information: console=True"), std::string::npos) << run.Out;
  EXPECT_TRUE(run.Out.ends_with("Run result: LOGFILEPROBLEM\n")) << run.Out;
  EXPECT_NE(run.Err.find("The log file run_mode.log5 cannot be written: "), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("Unable to read log file"), std::string::npos) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(Path("run_mode.1.log5")));

  const TRun roomy = Run(project, "roomy");
  EXPECT_EQ(roomy.Status, 0) << roomy.Out << roomy.Err;
  EXPECT_EQ(QueryRows(Path("run_mode.log5"), "SELECT count(*) FROM \"run_mode:KWBuildHistory\""),
            std::vector<std::string>{"3"});
  EXPECT_EQ(QueryRows(Path("run_mode.log5"), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// A user who may not write in the project's folder hears so; nothing there is touched.
TEST_F(RunnerLogTest, AFolderTheUserMayNotWriteInIsReportedAsSuch) {
  std::vector<std::string> launcher;
  if (::geteuid() == 0) {
    // Permissions do not hold for root: the runner runs as nobody.
    LaunchAsNobody(launcher);
    if (IsSkipped()) return;
  }
  std::filesystem::create_directories(Path("readonly"));
  const std::string project = Copy(FixturesDir() + "/quillon", "run_mode.tqp5");
  std::filesystem::rename(project, Path("readonly/run_mode.tqp5"));
  std::filesystem::permissions(Path("readonly"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                     std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  const TRun run = Run(Path("readonly/run_mode.tqp5"), "run", launcher);
  std::filesystem::permissions(Path("readonly"), std::filesystem::perms::owner_all);
  EXPECT_EQ(run.Status, 9) << run.Out << run.Err;
  EXPECT_NE(run.Err.find("Unable to open log file " + Path("readonly/run_mode.log5") + ": Permission denied"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Err.find("corrupt"), std::string::npos) << run.Err;
  EXPECT_TRUE(run.Out.ends_with("Run result: PROJECTLOADERROR\n")) << run.Out;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(Path("readonly"))) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"run_mode.tqp5"});
}

// A program the run waits for ends with the runner, even when nothing of the runner runs to
// end it (kill -9).
TEST_F(RunnerLogTest, AProgramTheRunWaitsForEndsWhenTheRunnerIsKilled) {
  const std::string project = Copy(FixturesDir() + "/quillon", "waits_for_child.tqp5");
  const pid_t runner = Start(project, "killed");
  pid_t program = 0;
  for (int i = 0; i < 600 && program <= 0; ++i) {
    std::ifstream(Path("child.pid")) >> program;
    if (program <= 0) ::usleep(50000);
  }
  ASSERT_GT(program, 0) << ReadFile(Path("killed.out"));
  ::kill(runner, SIGKILL);
  EXPECT_EQ(Finish(runner, "killed").Status, 128 + SIGKILL);
  // Gone, or a zombie its new parent has not reaped yet.
  auto running = [program] {
    std::ifstream stat("/proc/" + std::to_string(program) + "/stat");
    std::string pid, name, state;
    return static_cast<bool>(stat >> pid >> name >> state) && state != "Z" && state != "X";
  };
  for (int i = 0; i < 100 && running(); ++i) ::usleep(50000);
  const bool outlived = running();
  if (outlived) ::kill(program, SIGKILL);
  EXPECT_FALSE(outlived) << "the program the run waited for outlived the runner";
}

// Killed in the middle of a Delay: the log opens as it is, whole, with what came before.
TEST_F(RunnerLogTest, AKillDuringADelayLeavesAWholeLog) {
  const std::string project = Copy(FixturesDir() + "/quillon", "delay.tqp5");
  const pid_t child = Start(project, "killed");
  WaitForOutput("killed", "Information: Delay 10 seconds");
  ::sleep(3);
  ::kill(child, SIGKILL);
  const TRun run = Finish(child, "killed");
  EXPECT_EQ(run.Status, 128 + SIGKILL);
  EXPECT_EQ(QueryRows(Path("delay.log5"), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  TKWLogArchive archive;
  ASSERT_TRUE(archive.Open(Path("delay.log5"), false, {}));
  EXPECT_TRUE(sink_.Reports().empty());
  EXPECT_FALSE(std::filesystem::exists(Path("delay.1.log5")));
  auto latest = archive.GetLatestBuildHistoryItem();
  ASSERT_NE(latest, nullptr);
  auto delay = archive.FindActionsWithDescription(latest->GetBuildID(), "message:Delay 10 seconds");
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(delay->GetCount(), 1);
}

// A killed run never ended: the history and the exports end it at the last time it logged,
// however much later they are asked, instead of at the moment they are asked.
TEST_F(RunnerLogTest, AKilledRunEndsAtTheLastTimeItLogged) {
  const std::string project = Copy(FixturesDir() + "/quillon", "delay.tqp5");
  const pid_t child = Start(project, "killed");
  WaitForOutput("killed", "Information: Delay 10 seconds");
  ::sleep(3);  // past the log's first commit, which holds the Delay's start
  ::kill(child, SIGKILL);
  EXPECT_EQ(Finish(child, "killed").Status, 128 + SIGKILL);

  // The seconds column of -history, and the end the XML export gives the run.
  auto seconds = [&](const std::string& tag) {
    const TRun history = Run(project, tag, {"/bin/sh", "-c", "exec \"$0\" -history \"$1\""});
    EXPECT_EQ(history.Status, 0) << history.Err;
    std::istringstream lines(history.Out);
    std::string heading, line, field;
    std::getline(lines, heading);
    std::getline(lines, line);
    std::istringstream fields(line);
    for (int i = 0; i < 3; ++i) std::getline(fields, field, '\t');
    return field;
  };
  auto exportedEnd = [&](const std::string& tag) {
    const TRun exported =
        Run(project, tag, {"/bin/sh", "-c", "exec \"$1\" -export:\"$0.xml\" -run:1 \"$2\"", Path(tag)});
    EXPECT_EQ(exported.Status, 0) << exported.Err;
    const std::string xml = ReadFile(Path(tag) + ".xml");
    const std::size_t at = xml.find("<kw6log ");
    const std::size_t end = xml.find('>', at);
    EXPECT_NE(end, std::string::npos) << xml;
    std::string tagText = at == std::string::npos ? std::string() : xml.substr(at, end - at);
    // The machine's name and address say nothing of the run.
    const std::size_t times = tagText.find("starttime");
    return times == std::string::npos ? tagText : tagText.substr(times);
  };
  const std::string first = seconds("history1");
  const std::string firstEnd = exportedEnd("export1");
  ::sleep(2);
  EXPECT_EQ(seconds("history2"), first);
  EXPECT_EQ(exportedEnd("export2"), firstEnd);
  EXPECT_NE(firstEnd.find("elapsedtime=\"00h00m0"), std::string::npos) << firstEnd;
  EXPECT_LT(std::stod(first), 3.0) << first;
}

}  // namespace
}  // namespace quillon::testing
