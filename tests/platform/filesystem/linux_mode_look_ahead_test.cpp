// A folder handle told which names are about to go looks at their modes ahead on another thread:
// DeleteFile and ClearReadOnly still decide as they would without it, whichever thread looked,
// whether the names come in the order told or not, and a handle let go mid-folder leaves the rest.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/utils/temp_folder.h"
#include "platform/filesystem/file_system.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// count files named f0000, f0001... in folder, in the order a walk takes them; the handle looks
// ahead at a few hundred.
std::vector<std::string> MakeFiles(const testing::TempFolder& folder, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[16];
    // The zero padding makes the order of the names match the order of the numbers, as long as
    // count is at most 10000. Each file holds its own name as its contents.
    std::snprintf(name, sizeof name, "f%04d", i);
    folder.Write(name, name);
    names.push_back(name);
  }
  return names;
}

// A function that returns a value cannot use ASSERT, so a failed open is recorded and the returned
// handle may be null.
std::unique_ptr<IFolderHandle> Open(const testing::TempFolder& folder) {
  std::unique_ptr<IFolderHandle> handle;
  EXPECT_EQ(LocalFileSystem().OpenFolder(folder.Path(), handle), 0);
  return handle;
}

// The parameter is the index of the one read-only file among the 300.
class ReadOnlyAmongMany : public ::testing::TestWithParam<int> {};

TEST_P(ReadOnlyAmongMany, IsRefusedInItsTurnWithTheFilesBeforeItGoneAndThoseAfterItKept) {
  testing::TempFolder folder;
  const std::vector<std::string> names = MakeFiles(folder, 300);
  const int locked = GetParam();
  ASSERT_EQ(::chmod((folder / names[locked]).c_str(), 0444), 0);
  std::unique_ptr<IFolderHandle> handle = Open(folder);
  handle->LookAhead(names);
  int index = 0;
  int error = 0;
  for (; index < int(names.size()); ++index) {
    error = handle->DeleteFile(names[index]);
    // Stops at the first refusal, so index ends at the locked file: for 170, files 0 to 169 are
    // gone and 170 to 299 remain.
    if (error != 0) break;
  }
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(index, locked);
  handle.reset();
  for (int i = 0; i < int(names.size()); ++i) EXPECT_EQ(fs::exists(folder / names[i]), i >= locked) << names[i];
}

// The first, the second, one well inside the run and the last, so the refusal meets the look-ahead
// at its start, midway and at its end.
INSTANTIATE_TEST_SUITE_P(Positions, ReadOnlyAmongMany, ::testing::Values(0, 1, 170, 299));

TEST(ModeLookAhead, ClearReadOnlyLetsTheDeleteThatFollowsRemoveTheFileAndLeavesLinkTargetsAlone) {
  testing::TempFolder outside;
  const std::string precious = outside.Write("precious.txt", "p");
  ASSERT_EQ(::chmod(precious.c_str(), 0444), 0);
  testing::TempFolder folder;
  std::vector<std::string> names = MakeFiles(folder, 300);
  // Every third file is locked, 100 of the 300, so read-only and writable files alternate all
  // along the run.
  for (size_t i = 0; i < names.size(); i += 3) ASSERT_EQ(::chmod((folder / names[i]).c_str(), 0444), 0);
  fs::create_symlink(precious, folder / "g-file-link");
  fs::create_directory_symlink(outside.Path(), folder / "g-folder-link");
  names.insert(names.end(), {"g-file-link", "g-folder-link"});
  std::unique_ptr<IFolderHandle> handle = Open(folder);
  handle->LookAhead(names);
  for (const std::string& name : names) {
    // Must succeed on the two links too, but without touching what they lead to: an ordinary chmod
    // follows links and would unlock precious.txt, which the mode check at the end would show.
    EXPECT_EQ(handle->ClearReadOnly(name), 0) << name;
    EXPECT_EQ(handle->DeleteFile(name), 0) << name;
  }
  EXPECT_TRUE(fs::is_empty(folder.Path()));
  struct stat info {};
  ASSERT_EQ(::stat(precious.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
}

TEST(ModeLookAhead, NamesTakenOutOfTurnAreStillJudgedAsTheyAre) {
  testing::TempFolder folder;
  const std::vector<std::string> names = MakeFiles(folder, 300);
  ASSERT_EQ(::chmod((folder / names[10]).c_str(), 0444), 0);
  ASSERT_EQ(::unlink((folder / names[20]).c_str()), 0);
  fs::create_directory(folder / "sub");
  std::unique_ptr<IFolderHandle> handle = Open(folder);
  handle->LookAhead(names);
  // "sub" was not among the names told, so the handle has no look of its own to draw on and must
  // still recognise a folder.
  EXPECT_EQ(handle->DeleteFile("sub"), EISDIR);
  // Runs from last to first, against the order told. File 10 is locked and file 20 was removed
  // before the look, so each must get its own error, not that of a neighbour.
  for (int i = int(names.size()) - 1; i >= 0; --i) {
    const int expected = i == 10 ? EACCES : i == 20 ? ENOENT : 0;
    EXPECT_EQ(handle->DeleteFile(names[i]), expected) << names[i];
  }
  EXPECT_TRUE(fs::exists(folder / names[10]));
  EXPECT_TRUE(fs::is_directory(folder / "sub"));
}

TEST(ModeLookAhead, AFileGoneAfterTheLookIsReportedGone) {
  testing::TempFolder folder;
  const std::vector<std::string> names = MakeFiles(folder, 300);
  std::unique_ptr<IFolderHandle> handle = Open(folder);
  handle->LookAhead(names);
  ASSERT_EQ(handle->DeleteFile(names[0]), 0);
  // The name was told while the file still existed, so its mode may already have been read. The
  // delete must report ENOENT all the same, and not trust the earlier look.
  ASSERT_EQ(::unlink((folder / names[5]).c_str()), 0);
  for (size_t i = 1; i < names.size(); ++i) EXPECT_EQ(handle->DeleteFile(names[i]), i == 5 ? ENOENT : 0) << names[i];
}

TEST(ModeLookAhead, AHandleLetGoMidFolderLeavesTheRestWhereTheyAre) {
  testing::TempFolder folder;
  const std::vector<std::string> names = MakeFiles(folder, 2000);
  // Each round tells the handle the remaining names, deletes only the first and drops the handle
  // at the end of the scope, with nearly 2000 names outstanding. Round 3 is told f0003 onwards and
  // deletes f0003, so after five rounds just the first five files are gone. Looking ahead must not
  // delete anything itself.
  for (int round = 0; round < 5; ++round) {
    std::unique_ptr<IFolderHandle> handle = Open(folder);
    handle->LookAhead(std::vector<std::string>(names.begin() + round, names.end()));
    EXPECT_EQ(handle->DeleteFile(names[round]), 0);
  }
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(fs::exists(folder / names[i]), i >= 5) << names[i];
}

}  // namespace
}  // namespace quillon
