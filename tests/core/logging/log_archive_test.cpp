/*
 * Drives TKWLogArchive through its Receiver_ calls against real log files in a temporary folder
 * and checks what it reads back. A run goes in by nesting: build, action list, action, message,
 * then the ends in reverse. Reading starts from a run's identifier, goes to the log rows of an
 * action and from a row to its messages. Trouble is staged with junk bytes, a lock held by another
 * process and a child killed in the middle of a run. What the archive reports globally lands in
 * the fixture's sink, and some results are read from disk over a separate SQLite connection.
 */
#include "core/logging/log_archive.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/logging/build_history_collection.h"
#include "core/logging/export_fixture.h"
#include "core/logging/log_db_fixture.h"
#include "core/logging/log_error_sink.h"

namespace quillon::testing {
namespace {

// The archive is not opened here, so a test picks the file name and can check a refused Open on an
// untouched object.
class LogArchiveTest : public LogDbTest {
 protected:
  // Writes one complete, successful run holding one list, one action and one message, so a caller
  // can expect a total of one action. The start moves on by one per call, 45000 for the first run
  // and 45001 for the second, while the rows inside stay at 45000. The log must be open, and no
  // other run may be in progress.
  void WriteRun(const std::string& title) {
    archive_.Receiver_StartBuild(title, 45000 + runs_++, false, "", false, "");
    archive_.Receiver_StartActionList(kMainList, "", "Main", 1, 0, 45000);
    archive_.Receiver_StartAction(FixtureAction(1), FixtureAction(1), "", kMainList, "A", "T", "Step", 1, 0, 1,
                                  bsRunning, 45000, false);
    archive_.Receiver_LogMessage(FixtureAction(1), 1, "hello", TStatusTag::Information, 45000);
    archive_.Receiver_EndAction(FixtureAction(1), kMainList, 1, 1, true, bsCompleted, 45000, false);
    archive_.Receiver_EndActionList(kMainList, 1, 45000, true);
    archive_.Receiver_EndBuild(true, 45000, false, "", -1);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared before the archive so that it is built first and destroyed last: reports made while
  // the archive closes down still find a live sink.
  TCollectingErrorSink sink_;
  TKWLogArchive archive_;
  int runs_ = 0;
};

TEST_F(LogArchiveTest, OpensWritesReadsAndKeepsTheNewestRuns) {
  ASSERT_TRUE(archive_.Open(Path("Build.log5"), false, {}));
  EXPECT_TRUE(archive_.GetIsOpen());
  EXPECT_EQ(archive_.GetFileName(), Path("Build.log5"));
  // A limit of 0 is raised to 1, so the newest run survives. After two runs the count is therefore
  // 1, and the run left is "second".
  archive_.SetMaxEntries(0);
  EXPECT_EQ(archive_.GetMaxEntries(), 1);
  WriteRun("first");
  WriteRun("second");
  EXPECT_EQ(archive_.GetLogCount(), 1);
  auto latest = archive_.GetLatestBuildHistoryItem();
  ASSERT_NE(latest, nullptr);
  EXPECT_EQ(latest->GetBuildTitle(), "second");
  // Messages hang on a log row, not directly on an action: the run and action identifiers give the
  // rows, and the first row's log identifier gives the messages.
  auto messages = archive_.GetMessagesForLogItem(latest->GetBuildID(),
                                                 archive_.GetLogsForAction(latest->GetBuildID(), FixtureAction(1))
                                                     ->GetLogItem(0)
                                                     ->GetLogID());
  ASSERT_EQ(messages->GetCount(), 1);
  EXPECT_EQ(messages->GetLogMessageItem(0)->GetText(), "hello");
  EXPECT_EQ(archive_.GetLogItems("{00000000-0000-0000-0000-000000000000}", 1, true), nullptr);
  archive_.WaitForBuildFinish();  // no run: returns at once
  archive_.Close();
  EXPECT_FALSE(archive_.GetIsOpen());
  // Closing empties the count but keeps the file name, so the name alone does not tell whether a
  // log is open.
  EXPECT_EQ(archive_.GetLogCount(), 0);
  EXPECT_EQ(archive_.GetFileName(), Path("Build.log5"));
}

// The archive takes the parent action before the action list and the database the other way
// round; a nested action must land under its parent action, not beside it under the list.
TEST_F(LogArchiveTest, ANestedActionHangsUnderItsParentActionAndTheOuterOneUnderItsList) {
  ASSERT_TRUE(archive_.Open(Path("Build.log5"), false, {}));
  archive_.Receiver_StartBuild("nested", 45000, false, "", false, "");
  archive_.Receiver_StartActionList(kMainList, "", "Main", 1, 0, 45000);
  // The third argument is the parent action and the fourth the list. The outer action has no
  // parent action, so its parent instance is 0 and its row hangs under the list.
  archive_.Receiver_StartAction(FixtureAction(1), FixtureAction(1), "", kMainList, "Group", "TGroupAction", "Outer", 1,
                                0, 1, bsRunning, 45000, false);
  // Names both a parent action and a list. Both exist in this run, so a mix-up of the two would
  // still write a row, just under the wrong parent; that is why the parent links are checked
  // below.
  archive_.Receiver_StartAction(FixtureAction(2), FixtureAction(2), FixtureAction(1), kMainList, "Step", "T", "Inner",
                                1, 1, 1, bsRunning, 45000, false);
  // The actions and the list are left without their end calls; the parent links are set at the
  // start and can be read regardless.
  archive_.Receiver_EndBuild(true, 45000, false, "", -1);
  const std::string run = archive_.GetLatestBuildHistoryItem()->GetBuildID();
  auto outer = archive_.GetLogsForAction(run, FixtureAction(1))->GetLogItem(0);
  auto inner = archive_.GetLogsForAction(run, FixtureAction(2))->GetLogItem(0);
  // Walks the chain upwards by log identifiers: inner row to outer row, then outer row to the
  // list's row.
  EXPECT_EQ(inner->GetParentLogID(), outer->GetLogID());
  auto list = archive_.GetLogEntry(run, outer->GetParentLogID());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetLogItemType(), liActionList);
  EXPECT_EQ(list->GetLogTitle(), "Main");
}

// A parent the run never wrote is reported with both identifiers under their own names.
TEST_F(LogArchiveTest, AMissingParentIsReportedWithTheListAndTheParentNamedRight) {
  // The parent action 7, the list 8 and the instances 3, 4 and 5 all differ, so two swapped values
  // would show up in the message.
  ASSERT_TRUE(archive_.Open(Path("Build.log5"), false, {}));
  archive_.Receiver_StartBuild("orphan", 45000, false, "", false, "");
  try {
    archive_.Receiver_StartAction(FixtureAction(2), FixtureAction(2), FixtureAction(7), FixtureAction(8), "Step", "T",
                                  "Inner", 3, 4, 5, bsRunning, 45000, false);
    // FAIL records the failure and returns without throwing, so the handler below sees just what
    // the archive throws.
    FAIL() << "written";
  } catch (const Exception& error) {
    // The first 3 is the status passed as bsRunning, the second the instance argument. The
    // comparison stops after "DateTime: ", which leaves the time's format open.
    EXPECT_NE(error.Message().find("ActionID: " + FixtureAction(2) + " ActionListID: " + FixtureAction(8) +
                                   " ParentActionID: " + FixtureAction(7) + " ActionName: Step ActionType: T" +
                                   " ActionStatus: 3 Instance: 3 Parent Instance: 4 ActionList Instance: 5" +
                                   " Message: Inner DateTime: "),
              std::string::npos)
        << error.Message();
  }
}

TEST_F(LogArchiveTest, AfterAFailedWriteTheRunWritesNothingMoreAndTheNextRunWrites) {
  ASSERT_TRUE(archive_.Open(Path("Build.log5"), false, {}));
  archive_.Receiver_StartBuild("broken", 45000, false, "", false, "");
  // This action was never started in the run, so the message has no row to belong to. The call
  // throws and the error count rises to 1.
  EXPECT_THROW(archive_.Receiver_LogMessage("{0E000000-0000-0000-0000-0000000000FF}", 1, "lost", TStatusTag::Error,
                                            45000),
               Exception);
  EXPECT_EQ(archive_.GetDBErrorCount(), 1);
  archive_.Receiver_StartActionList(kMainList, "", "Main", 1, 0, 45000);  // skipped, no error
  archive_.Receiver_EndBuild(false, 45000, false, "", -1);
  // EndBuild still ends the run after a failed write; otherwise the archive would count as running
  // and the next run could not follow normally.
  EXPECT_FALSE(archive_.GetBuildRunning());
  TStringList ids;
  archive_.GetBuildHistoryIDs(false, ids, true);
  EXPECT_EQ(ids.Count(), 0);  // not while the error count is up
  WriteRun("next");
  // The new run clears the count left by the broken one, which makes the history readable again.
  EXPECT_EQ(archive_.GetDBErrorCount(), 0);
  archive_.GetBuildHistoryIDs(false, ids, true);
  // The broken run keeps its place in the history: "broken" and "next" make 2.
  EXPECT_EQ(ids.Count(), 2);
  auto latest = archive_.GetLatestBuildHistoryItem();
  // Both runs start at 45000, so this also shows that the later one wins a tie: "broken" wrote no
  // action, and "next" wrote one.
  EXPECT_EQ(latest->GetTotalActions(), 1);
}

// Runs the same damage twice. The first junk file takes the name Build.1.log5, so the second has
// to go to Build.2.log5 and must not replace the first.
TEST_F(LogArchiveTest, JunkIsMovedAsideBesideANewLogAndReported) {
  for (const char* moved : {"Build.1.log5", "Build.2.log5"}) {
    // On the second pass the log created by the first is still open and has to be let go before
    // its file is overwritten.
    archive_.Close();
    // The temporary stream is flushed and closed at the end of this statement, so Open finds the
    // full 4096 bytes.
    std::ofstream(Path("Build.log5"), std::ios::binary) << std::string(4096, 'J');
    ASSERT_TRUE(archive_.Open(Path("Build.log5"), false, {})) << archive_.GetErrorMessage();
    EXPECT_EQ(archive_.GetLogCount(), 0);
    // The size shows that the junk itself was moved, whole, and not the new empty log.
    EXPECT_EQ(std::filesystem::file_size(Path(moved)), 4096u);
    ASSERT_FALSE(sink_.Reports().empty());
    // Reports gives a copy in order of arrival, so the last entry belongs to this pass.
    const std::string report = sink_.Reports().back();
    EXPECT_TRUE(report.starts_with("An error occurred while running : ")) << report;
    EXPECT_NE(report.find("\nThe log file Build.log5 is corrupt.\nStack trace :\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nThe corrupt log file will be renamed to " + Path(moved)), std::string::npos) << report;
    EXPECT_EQ(report.find("Failed to"), std::string::npos) << report;
  }
  // One report per pass; a second one for the same file would make the total more than 2.
  EXPECT_EQ(sink_.Reports().size(), 2u);
}

TEST_F(LogArchiveTest, ALogAnotherProcessHoldsIsNeitherOpenedNorMoved) {
  ASSERT_TRUE(archive_.Open(Path("Build.log5"), false, {}));
  WriteRun("kept");
  archive_.Close();
  // The lock lies in a file of its own beside the log. The name has to match the one the archive
  // locks, or Open below would succeed. It is created up front because the probes open it without
  // O_CREAT.
  const std::string lockFile = Path("Build.tq5lck");
  std::ofstream(lockFile).close();
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::setpgid(0, 0);  // flock and its sleep go together
    // -o: only flock itself holds the lock, so it is free once flock is reaped below (a
    // killed sleep holding it too may close its files later).
    ::execlp("flock", "flock", "-o", lockFile.c_str(), "sleep", "5", nullptr);
    ::_exit(127);
  }
  // Probes without unlinking, until flock holds the file.
  bool held = false;
  // Waits up to 300 times 10 ms, about 3 seconds, for the child to take the lock.
  for (int attempt = 0; attempt < 300 && !held; ++attempt) {
    const int fd = ::open(lockFile.c_str(), O_RDWR);
    // A refused non-blocking lock means that flock has the file. If the probe gets the lock
    // itself, closing the descriptor gives it back at once and the loop tries again.
    held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (fd >= 0) ::close(fd);
    if (!held) ::usleep(10000);
  }
  ASSERT_TRUE(held);
  // From here to the kill there are only EXPECT checks: a failed ASSERT would return early and
  // leave the child holding the lock.
  const bool refused = !archive_.Open(Path("Build.log5"), false, {});
  EXPECT_TRUE(refused);
  EXPECT_EQ(archive_.GetErrorMessage(), "Log file is locked by another Tessera instance");
  EXPECT_FALSE(archive_.GetIsOpen());
  // A busy log must not be taken for a corrupt one, so nothing is moved aside and nothing is
  // reported.
  EXPECT_FALSE(std::filesystem::exists(Path("Build.1.log5")));
  EXPECT_TRUE(sink_.Reports().empty());
  ::kill(-holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // Once the holder is reaped, the same archive object can open the log, and the run written
  // earlier is still there.
  ASSERT_TRUE(archive_.Open(Path("Build.log5"), false, {}));
  EXPECT_EQ(archive_.GetLatestBuildHistoryItem()->GetBuildTitle(), "kept");
}

TEST_F(LogArchiveTest, RefusedNamesTouchNothing) {
  std::ofstream(Path("notes.txt")) << "mine";
  EXPECT_FALSE(archive_.Open(Path("notes.txt"), false, {}));
  // Open answers a wrong extension with false and leaves the reason in the error message, whereas
  // SaveAs below throws the same text.
  EXPECT_EQ(archive_.GetErrorMessage(), "Log files must have extension : .log5");
  EXPECT_THROW(archive_.Open("", false, {}), EAssertionFailed);
  ASSERT_TRUE(archive_.Open(Path("Build.log5"), false, {}));
  try {
    archive_.SaveAs(Path("notes.txt"), true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Log files must have extension : .log5");
  }
  // SaveAs checks the name before it lets go of the current log, so a refusal leaves that log
  // open.
  EXPECT_TRUE(archive_.GetIsOpen());
  std::ifstream in(Path("notes.txt"));
  std::string text;
  in >> text;
  EXPECT_EQ(text, "mine");
}

TEST_F(LogArchiveTest, SaveAsCopiesTheLogAndGoesOnWithTheCopy) {
  ASSERT_TRUE(archive_.Open(Path("Build.log5"), false, {}));
  WriteRun("copied");
  // Opens a run so that SaveAs is refused; the run is ended below and counts as the second one in
  // the log.
  archive_.Receiver_StartBuild("running", 45000, false, "", false, "");
  try {
    archive_.SaveAs(Path("Other.log5"), true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Can't close log file while running");
  }
  EXPECT_TRUE(archive_.GetIsOpen());
  archive_.Receiver_EndBuild(true, 45000, false, "", -1);

  std::ofstream(Path("Taken.log5")) << "not mine to replace";
  // The extension is fine here, but the target exists and the second argument is false. The
  // archive must stay on its old file.
  EXPECT_THROW(archive_.SaveAs(Path("Taken.log5"), false), Exception);
  EXPECT_TRUE(archive_.GetIsOpen());
  EXPECT_EQ(archive_.GetFileName(), Path("Build.log5"));

  ASSERT_TRUE(archive_.SaveAs(Path("Other.log5"), false));
  EXPECT_EQ(archive_.GetFileName(), Path("Other.log5"));
  // The copy holds "copied" and "running". The run written next brings it to 3, while the file
  // left behind stays at 2.
  EXPECT_EQ(archive_.GetLogCount(), 2);
  WriteRun("after");
  EXPECT_EQ(archive_.GetLogCount(), 3);
  archive_.Close();
  // Read past the archive, straight from the old file, to show that "after" went to the copy
  // alone. The table name contains a colon and needs its quotes.
  EXPECT_EQ(QueryRows(Path("Build.log5"), "SELECT count(*) FROM \"Build:KWBuildHistory\""),
            std::vector<std::string>{"2"});
}

TEST_F(LogArchiveTest, AnUnknownRunCannotBeExported) {
  ASSERT_TRUE(archive_.Open(Path("Build.log5"), false, {}));
  WriteRun("only");
  std::string output = Path("out.txt");
  try {
    archive_.ExportBuildLog(efText, "{12345678-0000-0000-0000-000000000000}", "", "", output, {});
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "Unabled to retrieve log for buildid [{12345678-0000-0000-0000-000000000000}] - log file may be "
                 "corrupted");
  }
  const std::string id = archive_.GetLatestBuildHistoryItem()->GetBuildID();
  // The same call with a known run succeeds, so the refusal above came from the identifier and not
  // from the format or the output name.
  EXPECT_TRUE(archive_.ExportBuildLog(efText, id, "", "", output, {}));
  std::ifstream in(output);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Action : Step [Completed]"), std::string::npos) << text.str();
}

// A run that goes silent after a message: the 500 ms watch commits it although nothing more
// is written, so a process killed later keeps it.
TEST_F(LogArchiveTest, ASilentRunIsCommittedWithoutFurtherWrites) {
  // The child writes one byte into this pipe once its message is logged, which tells the parent
  // when the silence begins.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    // The log is opened in the child, so the kill hits the process that holds it. The child leaves
    // through _exit, which runs no destructor that could finish the run for it.
    TKWLogArchive archive;
    if (!archive.Open(Path("Build.log5"), false, {})) ::_exit(2);
    archive.Receiver_StartBuild("silent", 45000, false, "", false, "");
    archive.Receiver_StartActionList(kMainList, "", "Main", 1, 0, 45000);
    archive.Receiver_StartAction(FixtureAction(1), FixtureAction(1), "", kMainList, "A", "T", "Step", 1, 0, 1,
                                 bsRunning, 45000, false);
    archive.Receiver_LogMessage(FixtureAction(1), 1, "before the silence", TStatusTag::Information, 45000);
    (void)!::write(pipeFds[1], "s", 1);
    ::sleep(60);
    ::_exit(3);  // never reached: killed while silent
  }
  ::close(pipeFds[1]);
  // The silence starts when the child says so, however slow the machine is to get there; the
  // kill comes six watch periods later.
  pollfd silent{pipeFds[0], POLLIN, 0};
  // An EXPECT, so that the child is killed and reaped even after a timeout. A child that dies
  // early also ends the wait, because its end of the pipe closes.
  EXPECT_EQ(::poll(&silent, 1, 30000), 1) << "the child never wrote its message";
  ::close(pipeFds[0]);
  ::sleep(3);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that could not open the log exits with 2 and one that outlived its sleep with 3;
  // neither counts as killed, and the rows below would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  // A new connection sees committed rows only, so finding the message shows that it was committed
  // before the kill.
  EXPECT_EQ(QueryRows(Path("Build.log5"), "SELECT Message FROM \"Build:KWMessages\""),
            std::vector<std::string>{"before the silence"});
  EXPECT_EQ(QueryRows(Path("Build.log5"), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST(LogArchiveRegistrationTest, TheContainerGivesANewArchiveAndAnEmptyHistoryEachTime) {
  TCoreIoC::ReleaseSingletons();
  RegisterLogArchiveTypes();
  auto archive = TCoreIoC::Resolve<IKWLogArchive>();
  // The first archive is still held while the second is resolved, so different addresses do mean
  // different objects.
  EXPECT_NE(archive, TCoreIoC::Resolve<IKWLogArchive>());
  auto history = TCoreIoC::Resolve<IKWBuildHistoryCollection>();
  EXPECT_NE(history, TCoreIoC::Resolve<IKWBuildHistoryCollection>());
  EXPECT_EQ(history->GetCount(), 0);
  // The archive given here was never opened; the history must cope with that by staying empty and
  // finding no item.
  history->SetLogArchive(archive);
  EXPECT_EQ(history->GetLogArchive(), archive);
  EXPECT_EQ(history->GetCount(), 0);
  EXPECT_EQ(history->GetBuildHistoryItemByID("{X}"), nullptr);
  TCoreIoC::ReleaseSingletons();
}

}  // namespace
}  // namespace quillon::testing
