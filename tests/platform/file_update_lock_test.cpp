/*
 * Checks which folder an update lock takes and when it is released. Each test holds a
 * TFileUpdateLock and probes the folder with FolderFree, which opens a descriptor of its own;
 * flock belongs to the open file description, so the two conflict even within one process.
 */
#include "platform/file_update_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Whether another holder could take the folder's lock right now.
bool FolderFree(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // LOCK_NB makes the probe fail at once instead of waiting for the holder. A lock won here ends
  // with the close below.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

TEST(FileUpdateLock, HoldsTheFolderOfTheFileTheLinksEndAt) {
  TempFolder temp;
  fs::create_directories(temp / "real");
  fs::create_directories(temp / "other");
  temp.Write("real/data.ini", "x");
  fs::create_symlink("../real/data.ini", temp / "other/first");
  // Makes a chain of two links, each resolved from the folder it lies in: second, first, then
  // ../real/data.ini.
  fs::create_symlink("first", temp / "other/second");
  fs::create_symlink("real", temp / "folder-link");
  struct Case {
    std::string path, fileName;
  } cases[] = {
      {temp / "real/data.ini", temp / "real/data.ini"},
      {temp / "other/second", fs::canonical(temp / "real/data.ini").string()},
      {temp / "folder-link/data.ini", temp / "folder-link/data.ini"},
      {temp / "real/not-yet.ini", temp / "real/not-yet.ini"},
  };
  for (const Case& c : cases) {
    // The optional lets reset() release the lock before the last probe.
    std::optional<TFileUpdateLock> lock(std::in_place, c.path);
    EXPECT_EQ(lock->FileName(), c.fileName) << c.path;
    EXPECT_TRUE(lock->Locked()) << c.path;
    EXPECT_FALSE(FolderFree(temp / "real")) << c.path;
    EXPECT_TRUE(FolderFree(temp / "other")) << c.path;
    lock.reset();
    EXPECT_TRUE(FolderFree(temp / "real")) << c.path;
  }
}

TEST(FileUpdateLock, AFolderThatCannotBeOpenedLeavesTheUpdateUnlocked) {
  TempFolder temp;
  const TFileUpdateLock lock(temp / "missing/data.ini");
  EXPECT_FALSE(lock.Locked());
  EXPECT_EQ(lock.FileName(), temp / "missing/data.ini");
}

TEST(FileUpdateLock, ABareNameLocksTheCurrentFolder) {
  TempFolder temp;
  const fs::path before = fs::current_path();
  fs::current_path(temp.Path());
  {
    const TFileUpdateLock lock("data.ini");
    EXPECT_TRUE(lock.Locked());
    EXPECT_FALSE(FolderFree(temp.Path()));
  }
  // The current folder is shared by the whole process, so it is put back for later tests.
  fs::current_path(before);
  EXPECT_TRUE(FolderFree(temp.Path()));
}

}  // namespace
}  // namespace quillon
