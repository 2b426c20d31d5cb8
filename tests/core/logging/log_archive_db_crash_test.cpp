// A writer killed at any moment leaves a log that opens, passes SQLite's integrity check and
// holds every message committed before the kill. Own suite: it forks, so it runs in a process
// of its own under ctest.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>

#include "core/logging/log_archive_db.h"
#include "core/logging/log_db_fixture.h"

namespace quillon::testing {
namespace {

constexpr const char* kCrashList = "{0D000000-0000-0000-0000-00000000000D}";
constexpr const char* kCrashAction = "{0D000000-0000-0000-0000-0000000000A1}";

// The child: writes messages "m1", "m2", ... until killed; its clock runs 40 times fast, so
// the 2000 ms rule commits every 50 ms, and after each commit it reports the last message
// written on the pipe.
[[noreturn]] void WriteUntilKilled(const std::string& file, int reportFd) {
  const auto start = std::chrono::steady_clock::now();
  TKWLogArchiveDBImpl log(file, false, nullptr, [start] { return start + (std::chrono::steady_clock::now() - start) * 40; });
  int written = 0;
  log.SetCommitListener([&] {
    const std::string line = std::to_string(written) + "\n";
    if (::write(reportFd, line.data(), line.size()) < 0) ::_exit(3);
  });
  log.Receiver_StartBuild("crash", 45000, false, "", false, "");
  log.Receiver_StartActionList(kCrashList, "", "Main", 1, 0, 45000);
  log.Receiver_StartAction({.ActionID = kCrashAction,
                            .OriginalActionID = kCrashAction,
                            .ActionListID = kCrashList,
                            .ActionName = "Name",
                            .ActionType = "T",
                            .MessageText = "act",
                            .Instance = 1,
                            .ActionListInstance = 1,
                            .Status = bsRunning,
                            .DateTime = 45000});
  for (;;) {
    ++written;
    log.Receiver_LogMessage(kCrashAction, 1, "m" + std::to_string(written), TStatusTag::Information, 45000);
  }
}

class LogArchiveDbCrashTest : public LogDbTest {};

TEST_F(LogArchiveDbCrashTest, AKilledWriterLeavesEveryCommittedMessage) {
  constexpr int kLastMoment = 9;
  for (int moment = 0; moment <= kLastMoment; ++moment) {
    const std::string file = Path("Crash" + std::to_string(moment) + ".log5");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      WriteUntilKilled(file, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    std::string reports;
    char buffer[4096];
    if (moment == kLastMoment) {
      // The last kill comes after a commit however slow the machine is, so that one run at
      // least checks committed messages.
      // The first commits may come before any message is written: wait for one that holds some.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      auto holdsMessages = [&reports] {
        const std::size_t end = reports.rfind('\n');
        if (end == std::string::npos) return false;
        const std::size_t begin = reports.rfind('\n', end - 1);
        return std::stoi(reports.substr(begin == std::string::npos ? 0 : begin + 1)) > 0;
      };
      while (!holdsMessages() && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{pipeFds[0], POLLIN, 0};
        if (::poll(&ready, 1, 1000) != 1) continue;
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        reports.append(buffer, std::size_t(got));
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(30 + moment * 107));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself at moment " << moment;
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) reports.append(buffer, std::size_t(got));
    ::close(pipeFds[0]);
    int committed = 0;
    for (std::size_t pos = 0, end; (end = reports.find('\n', pos)) != std::string::npos; pos = end + 1) {
      committed = std::stoi(reports.substr(pos, end - pos));
    }

    // The lock file of the killed writer stays behind; its lock died with it.
    try {
      TKWLogArchiveDBImpl reopened(file, false, nullptr);
      // What the killed writer left in the write-ahead log is in the file now.
      std::error_code absent;
      const auto walSize = std::filesystem::file_size(file + "-wal", absent);
      EXPECT_TRUE(absent || walSize == 0) << "moment " << moment << ": " << walSize << " bytes left in the WAL";
    } catch (const std::exception& error) {
      FAIL() << "moment " << moment << ": " << error.what();
    }
    if (!std::filesystem::exists(file)) continue;  // killed before the file was made
    EXPECT_EQ(QueryRows(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"}) << "moment " << moment;
    const std::string base = "Crash" + std::to_string(moment);
    // The killed run counts as failed and stopped, never as a good run.
    EXPECT_EQ(QueryRows(file, "SELECT count(*) FROM \"" + base + ":KWBuildHistory\" WHERE Result <> 0 OR BuildStopped <> 1"),
              std::vector<std::string>{"0"}) << "moment " << moment;
    EXPECT_EQ(QueryRows(file, "SELECT count(*) FROM \"" + base + "\" WHERE LogType = 1 AND Result <> 0"),
              std::vector<std::string>{"0"}) << "moment " << moment;
    std::set<std::string> stored;
    for (const std::string& message : QueryRows(file, "SELECT Message FROM \"" + base + ":KWMessages\"")) {
      stored.insert(message);
    }
    if (moment == kLastMoment) {
      EXPECT_GT(committed, 0) << "no commit reported in 30 seconds";
    }
    for (int i = 1; i <= committed; ++i) {
      if (stored.count("m" + std::to_string(i)) == 0) {
        ADD_FAILURE() << "message m" << i << " of " << committed << " lost at moment " << moment;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace quillon::testing
