/*
 * Checks how a project's log file is versioned, named, pre-checked and deleted. The tests use real
 * files in a temporary folder, so each result depends on what the test put there before the call.
 * A name is built from the project path, version and mode; the pre-check and the deletion start
 * from a log path and find its companion files beside it.
 */
#include "core/stepping/project_log_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

using testing::TempFolder;

struct TVersionCase {
  const char* File;
  TProjectFileVersion Version;
};

class ProjectFileVersionTest : public ::testing::TestWithParam<TVersionCase> {};

TEST_P(ProjectFileVersionTest, ComesFromTheExtension) {
  EXPECT_EQ(ProjectFileVersionOf(GetParam().File), GetParam().Version);
}

// Case does not matter, as TQZ2 gives tq2. The extension is that of the last path component:
// /p.tqp3/noext has none and falls back to tq5, as does the unknown .xyz.
INSTANTIATE_TEST_SUITE_P(Extensions, ProjectFileVersionTest,
                         ::testing::Values(TVersionCase{"/p/a.tqp", tq1}, TVersionCase{"a.TQZ2", tq2},
                                           TVersionCase{"a.tqp3", tq3}, TVersionCase{"a.tqz4", tq4},
                                           TVersionCase{"a.tqpz", tq5}, TVersionCase{"a.tqp5", tq5},
                                           TVersionCase{"/p.tqp3/noext", tq5}, TVersionCase{"a.xyz", tq5}));

TEST(ProjectLogFileNameTest, NamesTheLogBesideTheProjectPreferringAnOlderName) {
  TempFolder folder;
  const std::string project = folder / "my #1 proj.tqp5";
  // The # becomes an underscore while the spaces stay. The digit in the extension follows the
  // version argument, so tq4 gives log4 even for a .tqp5 project.
  EXPECT_EQ(ProjectLogFileName(project, tq5, TProjectLogMode::Load, {}), folder / "my _1 proj.log5");
  EXPECT_EQ(ProjectLogFileName(project, tq4, TProjectLogMode::Load, {}), folder / "my _1 proj.log4");
  // The older form replaces the spaces too, giving my__1_proj, and is preferred once such a file
  // exists.
  folder.Write("my__1_proj.log5", "");
  EXPECT_EQ(ProjectLogFileName(project, tq5, TProjectLogMode::Load, {}), folder / "my__1_proj.log5");
  EXPECT_EQ(ProjectLogFileName("", tq5, TProjectLogMode::Load, {}), "");
}

TEST(ProjectLogFileNameTest, ALocationFileMovesTheLogAndOnlyItsFolderTextIsExpanded) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "100% done");
  // The percent sign in the folder name must not reach expand; seen records the text that did.
  const std::string project = folder / "100% done/demo.tqp5";
  folder.Write("100% done/demo.tqlcfg", "[default]\ndefault=%LOGS%/runs\n");
  std::string seen;
  auto expand = [&](const std::string& text) {
    seen = text;
    return folder / "logs/runs";
  };
  EXPECT_EQ(ProjectLogFileName(project, tq5, TProjectLogMode::UseConfig, expand), folder / "logs/runs/demo.log5");
  EXPECT_EQ(seen, "%LOGS%/runs");
  // The test never makes logs/runs itself, so the naming call has to create it.
  EXPECT_TRUE(std::filesystem::is_directory(folder / "logs/runs"));
  // Only UseConfig reads the location file.
  EXPECT_EQ(ProjectLogFileName(project, tq5, TProjectLogMode::Load, expand), folder / "100% done/demo.log5");
}

TEST(ProjectLogFileNameTest, TemporaryLogsAreNamedByANewGuid) {
  const std::string name = NewTemporaryLogFileName();
  const std::string file = name.substr(name.rfind('/') + 1);
  // 36 characters are the 32 hex digits and 4 hyphens of a GUID.
  EXPECT_TRUE(std::regex_match(file, std::regex(R"(KWTempLog-[0-9A-F-]{36}\.log5)"))) << name;
  EXPECT_NE(NewTemporaryLogFileName(), name);
}

TEST(PreCheckProjectLogfileTest, RefusesReadOnlyAndLockedLogsWithoutOpeningThem) {
  TempFolder folder;
  std::string message;
  EXPECT_TRUE(PreCheckProjectLogfile("", message));
  EXPECT_TRUE(PreCheckProjectLogfile(folder / "missing.log5", message));

  const std::string log = folder.Write("demo.log5", "data");
  EXPECT_TRUE(PreCheckProjectLogfile(log, message)) << message;
  EXPECT_EQ(message, "");

  // flock locks belong to the open file description, so this one conflicts with a second open even
  // inside the same process.
  const int holder = ::open((folder / "demo.tq5lck").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(PreCheckProjectLogfile(log, message));
  EXPECT_NE(message.find(log), std::string::npos);
  ::close(holder);
  // The lock file is still on disk, but without a held lock it refuses nothing.
  EXPECT_TRUE(PreCheckProjectLogfile(log, message));

  std::filesystem::permissions(log, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  EXPECT_TRUE(IsFileReadOnly(log));
  EXPECT_FALSE(PreCheckProjectLogfile(log, message));
  EXPECT_EQ(message, "Log file is read only: " + log);
}

TEST(DeleteLogFileTest, RemovesTheLogWithItsSideFiles) {
  TempFolder folder;
  const std::string log = folder.Write("t.log5", "x");
  // t.keep shares the base name but is no side file, so it must survive.
  for (const char* side : {"t.tq5lck", "t.log5-wal", "t.log5-shm", "t.keep"}) folder.Write(side, "");
  DeleteLogFile(log);
  for (const char* gone : {"t.log5", "t.tq5lck", "t.log5-wal", "t.log5-shm"}) {
    EXPECT_FALSE(std::filesystem::exists(folder / gone)) << gone;
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "t.keep"));
}

}  // namespace
}  // namespace quillon
