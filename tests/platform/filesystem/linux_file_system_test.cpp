/*
 * Exercises the layer behind LocalFileSystem() on real files in temporary folders: listing,
 * opening, attributes, copying, moving and deleting. Calls are judged first by their result, 0 or
 * an errno value, and then by what the disc holds afterwards. Several copy tests act from inside
 * the Progress callback, which runs while the copy is under way: there they look at the folder,
 * put another file under the target's name or set the cancel flag. Others() then tells whether the
 * copy left anything behind. Tests that need extended attributes or a second file system skip
 * themselves where the machine has none.
 */
#include "platform/filesystem/linux_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/errno_text.h"
#include "core/utils/temp_folder.h"
#include "platform/filesystem/faulty_file_system.h"
#include "platform/filesystem/long_path.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using namespace file_attributes;
using testing::TFaultyFileSystem;

// What the folder holds besides the names given: a copy that failed must leave nothing.
std::vector<std::string> Others(const std::string& folder, const std::vector<std::string>& known) {
  // Only the folder's own level is read, and a known name that is absent goes unreported. An empty
  // result therefore means that nothing unexpected is there, not that the known files exist.
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
  }
  return others;
}

// Three bytes written at size - 3 give the file its full length, while everything before them is a
// hole that reads as zeros, so even 256 MiB costs next to nothing on a file system with sparse
// files. size must be at least 3. A failed ASSERT here ends only this helper, not the test that
// called it.
void MakeSparse(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0640);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "end", 3, size - 3), 3);
  ::close(fd);
}

// A file whose every block holds data, so that a copy has all of it to write.
void MakeDense(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0640);
  ASSERT_GE(fd, 0);
  const std::string block(1 << 16, 'd');
  // Whole blocks of 64 KiB are written, so a size that is not a multiple of that is rounded up; 3
  // MiB makes exactly 48 blocks.
  for (off_t at = 0; at < size; at += off_t(block.size())) {
    ASSERT_EQ(::write(fd, block.data(), block.size()), ssize_t(block.size()));
  }
  ::close(fd);
}

// What one entry of EntryTree must look like. link tells whether the name itself is a link, while
// kind describes what it leads to, or Other when it leads nowhere.
struct AttributeCase {
  const char* name;
  TEntryKind kind;
  bool link;
  uint32_t attributes;
  int64_t size;
};

class EntryClasses : public ::testing::TestWithParam<AttributeCase> {};

// One folder holding one of each kind of entry.
class EntryTree {
 public:
  // The link targets are relative, so they resolve within this folder wherever it was created.
  // "missing" is deliberately never made, which leaves "dangling" without a target.
  EntryTree() {
    folder.Write("plain.txt", "12345");
    ::chmod(folder.Write("locked.txt", "123").c_str(), 0444);
    folder.Write(".dotted", "1");
    fs::create_directory(folder / "folder");
    fs::create_symlink("locked.txt", folder / "to-file");
    fs::create_directory_symlink("folder", folder / "to-folder");
    fs::create_symlink("missing", folder / "dangling");
    ::mkfifo((folder / "pipe").c_str(), 0644);
    fs::create_symlink("pipe", folder / "to-pipe");
  }
  testing::TempFolder folder;
};

// The same entry is fetched in four ways, through a full listing, GetEntry, a filtered listing of
// kinds and GetKind, and they must agree, because callers may take whichever is cheapest.
TEST_P(EntryClasses, ListingAndEntryAgree) {
  const AttributeCase& c = GetParam();
  EntryTree tree;
  std::vector<TFileEntry> entries;
  ASSERT_EQ(LocalFileSystem().ListFolder(tree.folder.Path(), entries, TListDetail::Attributes, {}), 0);
  const auto listed =
      std::find_if(entries.begin(), entries.end(), [&](const TFileEntry& e) { return e.Name == c.name; });
  // Has to end the test on failure: the loop below dereferences the iterator, which must not be
  // end().
  ASSERT_NE(listed, entries.end());
  TFileEntry single;
  ASSERT_EQ(LocalFileSystem().GetEntry(tree.folder / c.name, single), 0);
  for (const TFileEntry* entry : {&*listed, &single}) {
    EXPECT_EQ(entry->Name, c.name);
    EXPECT_EQ(entry->Kind, c.kind);
    EXPECT_EQ(entry->IsLink, c.link);
    EXPECT_EQ(entry->Attributes, c.attributes);
    EXPECT_EQ(entry->Size, c.size);
  }
  std::vector<TFileEntry> kinds;
  ASSERT_EQ(LocalFileSystem().ListFolder(tree.folder.Path(), kinds, TListDetail::Kinds,
                                         [&](std::string_view name) { return name == c.name; }),
            0);
  // The filter matches one name exactly, so one entry must come back; this also guards kinds[0]
  // below.
  ASSERT_EQ(kinds.size(), 1u);
  TFileEntry kind;
  ASSERT_EQ(LocalFileSystem().GetKind(tree.folder / c.name, kind), 0);
  EXPECT_EQ(kind.Name, c.name);
  // Attributes and Size are left out here, since a lookup of kinds is only held to the kind and
  // the link flag.
  for (const TFileEntry* entry : {&kinds[0], &kind}) {
    EXPECT_EQ(entry->Kind, c.kind);
    EXPECT_EQ(entry->IsLink, c.link);
  }
}

// The sizes follow from EntryTree: "to-file" reports the 3 bytes of locked.txt and its read-only
// mark, whereas "dangling" has no target to measure and reports 7, the length of its link text
// "missing".
INSTANTIATE_TEST_SUITE_P(
    Layer, EntryClasses,
    ::testing::Values(AttributeCase{"plain.txt", TEntryKind::File, false, 0, 5},
                      AttributeCase{"locked.txt", TEntryKind::File, false, kReadOnly, 3},
                      AttributeCase{".dotted", TEntryKind::File, false, kHidden, 1},
                      AttributeCase{"folder", TEntryKind::Directory, false, kDirectory, 0},
                      // A link to a file stands for its target; a link to a folder is marked.
                      AttributeCase{"to-file", TEntryKind::File, true, kReadOnly | kSymLink, 3},
                      AttributeCase{"to-folder", TEntryKind::Directory, true, kDirectory | kSymLink, 0},
                      AttributeCase{"dangling", TEntryKind::Other, true, kSymLink, 7},
                      AttributeCase{"pipe", TEntryKind::Special, false, 0, 0},
                      AttributeCase{"to-pipe", TEntryKind::Special, true, kSymLink, 0}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "to-file"
      // becomes "tofile". Two entries that differ only in punctuation would collide and be
      // rejected.
      std::string name = info.param.name;
      std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
      return name;
    });

// A pipe would block the copy for ever and a device never end: neither is opened, nor read
// where a listing out of date called it a file.
TEST(FileSystemLayer, ACopyRefusesWhatIsNoRegularFile) {
  EntryTree tree;
  // SourceIsFile passes on what a listing said earlier. With true the hint is wrong for these
  // sources, and the result must still be the same error with no target made.
  for (const bool listedAsFile : {false, true}) {
    TCopyOptions options;
    options.SourceIsFile = listedAsFile;
    for (const std::string& source : {tree.folder / "pipe", tree.folder / "to-pipe", std::string("/dev/null")}) {
      EXPECT_EQ(LocalFileSystem().CopyFile(source, tree.folder / "copy", options), EINVAL) << source;
      EXPECT_FALSE(fs::exists(tree.folder / "copy")) << source;
    }
    EXPECT_EQ(LocalFileSystem().CopyFile(tree.folder / "folder", tree.folder / "copy", options), EISDIR);
    EXPECT_FALSE(fs::exists(tree.folder / "copy"));
  }
}

// A walk never starts in a link, however the link is written; the same folder is known by its
// identity through the link.
TEST(FileSystemLayer, AFolderOpensOnlyAsItself) {
  EntryTree tree;
  std::unique_ptr<IFolderHandle> handle;
  // A trailing "/" or "/." makes Linux path lookup follow a link in the last place, even where the
  // open itself asks not to follow one. Each spelling is therefore tried, and each must give
  // ENOTDIR.
  for (const char* name : {"to-folder", "to-folder/", "to-folder//", "to-folder/."}) {
    EXPECT_EQ(LocalFileSystem().OpenFolder(tree.folder / name, handle), ENOTDIR) << name;
  }
  // Only the last component counts. "to-folder/../folder" passes through a link on its way, but
  // ends at the real folder and so may be opened.
  for (const char* name : {"folder", "folder/", "folder/.", "to-folder/../folder"}) {
    EXPECT_EQ(LocalFileSystem().OpenFolder(tree.folder / name, handle), 0) << name;
  }
  TFileIdentity folder, link;
  // Unlike OpenFolder, GetIdentity follows links, which is why both names give the same identity
  // and a dangling link gives ENOENT.
  ASSERT_EQ(LocalFileSystem().GetIdentity(tree.folder / "folder", folder), 0);
  ASSERT_EQ(LocalFileSystem().GetIdentity(tree.folder / "to-folder/", link), 0);
  EXPECT_EQ(folder, link);
  EXPECT_EQ(LocalFileSystem().GetIdentity(tree.folder / "dangling", link), ENOENT);
}

TEST(FileSystemLayer, AttributesRoundTripThroughTheFileItself) {
  testing::TempFolder folder;
  const std::string file = folder.Write("a.txt", "a");
  IFileSystem& layer = LocalFileSystem();
  struct Step {
    uint32_t set;
    uint32_t read;
  };
  // The steps share one file, so each starts from what the last one left and also proves that old
  // attributes are cleared: after kSystem | kArchive, setting kHidden | kReadOnly must read back
  // without the first two. kNormal stands for no attributes and reads as 0, and kDirectory is
  // dropped when set on a file.
  for (const Step step : {Step{kSystem | kArchive, kSystem | kArchive}, Step{kHidden | kReadOnly, kHidden | kReadOnly},
                          Step{kNormal, 0}, Step{kArchive | kDirectory, kArchive}}) {
    const int error = layer.SetAttributes(file, step.set);
    if (error == ENOTSUP) GTEST_SKIP() << "no user extended attributes here";
    ASSERT_EQ(error, 0) << ErrnoText(error);
    uint32_t attributes = 0;
    ASSERT_EQ(layer.GetAttributes(file, attributes), 0);
    EXPECT_EQ(attributes, step.read) << step.set;
  }
  // A name starting with "." stays hidden.
  const std::string dotted = folder.Write(".b", "b");
  ASSERT_EQ(layer.SetAttributes(dotted, kNormal), 0);
  uint32_t attributes = 0;
  ASSERT_EQ(layer.GetAttributes(dotted, attributes), 0);
  EXPECT_EQ(attributes, kHidden);
}

TEST(FileSystemLayer, WhatItsOwnerMayNotWriteIsNeitherDeletedNorReplaced) {
  testing::TempFolder folder;
  const std::string source = folder.Write("source.txt", "new");
  const std::string locked = folder.Write("locked.txt", "old");
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  IFileSystem& layer = LocalFileSystem();
  int fd = -1;
  // Linux itself would allow this delete and the replacing move, as both depend on the folder's
  // permissions and not on the file's mode. The EACCES has to come from the layer's own look at
  // the mode.
  EXPECT_EQ(layer.DeleteFile(locked), EACCES);
  EXPECT_EQ(layer.CopyFile(source, locked, {}), EACCES);
  EXPECT_EQ(layer.MoveFile(source, locked, {.ReplaceExisting = true}), EACCES);
  EXPECT_EQ(layer.OpenForWrite(locked, TWriteOpen::Append, fd), EACCES);
  // A refused open must leave the caller's descriptor as it was, so that nobody closes or uses a
  // number that was never theirs.
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(testing::TempFolder::Read(locked), "old");
  EXPECT_EQ(ErrnoText(EACCES), "Permission denied");
  fs::create_directory(folder / "sealed");
  // The same rule for a folder: it is empty and its parent is writable, so a bare rmdir would
  // succeed.
  ASSERT_EQ(::chmod((folder / "sealed").c_str(), 0555), 0);
  EXPECT_EQ(layer.RemoveFolder(folder / "sealed"), EACCES);
  EXPECT_EQ(Others(folder.Path(), {"source.txt", "locked.txt", "sealed"}), std::vector<std::string>{});
}

TEST(FileSystemLayer, CopyKeepsModeAndWriteTimeAndReportsEveryPercentOnce) {
  testing::TempFolder folder;
  constexpr off_t kSize = off_t{256} << 20;
  MakeSparse(folder / "big", kSize);
  // utimensat takes the access time first and the write time second; only the second, with its 500
  // nanoseconds, is compared below.
  const struct timespec old[2] = {{1000000000, 0}, {1200000000, 500}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "big").c_str(), old, 0), 0);
  std::vector<int> percents;
  // Starting at -1 holds the first report to the chunk limit as well: a report of 0 is 1 away,
  // while a first report of a full 1 MiB would be 1 MiB + 1 away and fail.
  int64_t last = -1;
  TCopyOptions options;
  options.Progress = [&](int64_t done, int64_t total) {
    EXPECT_EQ(total, kSize);
    EXPECT_LE(done - last, int64_t{1} << 20);  // chunks of at most 1 MiB
    last = done;
    // Rounds to the nearest percent. One chunk of 1 MiB out of 256 is about 0.39 percent, so no
    // percent can be jumped over: 1 MiB gives 0, 2 MiB gives 1, and the whole run gives 0 to 100,
    // which is 101 values. The product needs 64 bits, as 256 MiB times 100 does not fit in 32.
    const int percent = static_cast<int>((done * 100 + total / 2) / total);
    if (percents.empty() || percents.back() != percent) percents.push_back(percent);
  };
  ASSERT_EQ(LocalFileSystem().CopyFile(folder / "big", folder / "copy", options), 0);
  ASSERT_EQ(percents.size(), 101u);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(percents[i], i);
  struct stat info {};
  ASSERT_EQ(::stat((folder / "copy").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, kSize);
  // 0640 is the mode MakeSparse asks for, so the check relies on a umask that leaves those bits
  // alone, such as 022.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(info.st_mtim.tv_sec, 1200000000);
  EXPECT_EQ(info.st_mtim.tv_nsec, 500);
  EXPECT_EQ(Others(folder.Path(), {"big", "copy"}), std::vector<std::string>{});
}

TEST(FileSystemLayer, ACancelFromAnotherThreadLeavesNoFile) {
  testing::TempFolder folder;
  MakeSparse(folder / "big", off_t{64} << 20);
  std::atomic<int32_t> cancel{0};
  std::mutex lock;
  std::condition_variable changed;
  bool started = false;
  TCopyOptions options;
  options.Cancel = &cancel;
  // Runs on the copier thread. The report of 0 is let through; the first one with data wakes the
  // test and then holds the copy until cancel is set, so the copy cannot finish before the cancel
  // arrives, however fast the disc is.
  options.Progress = [&](int64_t done, int64_t) {
    if (done == 0) return;
    std::unique_lock<std::mutex> hold(lock);
    started = true;
    changed.notify_all();
    changed.wait(hold, [&] { return cancel.load() != 0; });
  };
  int result = -1;
  std::thread copier([&] { result = LocalFileSystem().CopyFile(folder / "big", folder / "copy", options); });
  {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] { return started; });
    // Set with the lock held, so the change cannot fall between the copier's check of cancel and
    // its going to sleep, where the wake-up would be lost.
    cancel = 1;
    changed.notify_all();
  }
  // result is a plain int written by the copier thread; only after the join may it be read here.
  copier.join();
  EXPECT_EQ(result, ECANCELED);
  EXPECT_EQ(ErrnoText(result), "Operation canceled");
  EXPECT_EQ(Others(folder.Path(), {"big"}), std::vector<std::string>{});
}

// A new target takes its name only once it is whole: while the copy runs nothing in the folder
// has it (so a copy killed meanwhile leaves nothing), and a file another makes under that name
// meanwhile is never replaced.
TEST(FileSystemLayer, ANewTargetIsNamedOnlyWholeAndNeverReplacesAnother) {
  testing::TempFolder folder;
  MakeSparse(folder / "big", off_t{4} << 20);
  TCopyOptions options;
  options.FailIfExists = true;
  // The placeholder makes the test fail if the callback never sees exactly 1 MiB; an empty vector
  // would pass without anything having been looked at.
  std::vector<std::string> midway{"not seen"};
  options.Progress = [&](int64_t done, int64_t) {
    if (done == int64_t{1} << 20) midway = Others(folder.Path(), {"big"});
  };
  EXPECT_EQ(LocalFileSystem().CopyFile(folder / "big", folder / "copy", options), 0);
  EXPECT_EQ(midway, std::vector<std::string>{});
  EXPECT_EQ(fs::file_size(folder / "copy"), uintmax_t{4} << 20);
  EXPECT_EQ(Others(folder.Path(), {"big", "copy"}), std::vector<std::string>{});

  fs::remove(folder / "copy");
  options.Progress = [&](int64_t done, int64_t) {
    // At this point the copy is a quarter done and its early look at the target has passed, so
    // only the final naming step can notice the new file. It has to give EEXIST and discard the
    // finished copy.
    if (done == int64_t{1} << 20) folder.Write("copy", "theirs");
  };
  EXPECT_EQ(LocalFileSystem().CopyFile(folder / "big", folder / "copy", options), EEXIST);
  EXPECT_EQ(testing::TempFolder::Read(folder / "copy"), "theirs");
  EXPECT_EQ(Others(folder.Path(), {"big", "copy"}), std::vector<std::string>{});
  // Now the name is taken before the copy starts, so the refusal needs no help from the callback.
  options.Progress = nullptr;
  EXPECT_EQ(LocalFileSystem().CopyFile(folder / "big", folder / "copy", options), EEXIST);
  EXPECT_EQ(testing::TempFolder::Read(folder / "copy"), "theirs");
  EXPECT_EQ(Others(folder.Path(), {"big", "copy"}), std::vector<std::string>{});
}

// Told that the target's folder is new, a copy that only makes new files skips its look at the
// target; whatever is there after all still fails it when it names its file, untouched.
TEST(FileSystemLayer, ACopyIntoAFolderTakenForNewStillLeavesWhatIsThere) {
  testing::TempFolder folder;
  folder.Write("source", "mine");
  fs::create_directory(folder / "a folder");
  folder.Write("a file", "theirs");
  fs::create_symlink("nowhere", folder / "a link");
  TCopyOptions options;
  options.FailIfExists = true;
  options.TargetFolderIsNew = true;
  for (const char* name : {"a file", "a folder", "a link"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LocalFileSystem().CopyFile(folder / "source", folder / name, options), EEXIST);
  }
  EXPECT_EQ(testing::TempFolder::Read(folder / "a file"), "theirs");
  // The status is taken without following links, and the link below is read as text: "a link"
  // points nowhere, so a plain exists() would call it absent even if it were untouched.
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder / "a folder")));
  EXPECT_EQ(fs::read_symlink(folder / "a link"), "nowhere");
  // The same options with a free name must succeed, which shows that the errors above came from
  // the names and not from TargetFolderIsNew.
  EXPECT_EQ(LocalFileSystem().CopyFile(folder / "source", folder / "new", options), 0);
  EXPECT_EQ(testing::TempFolder::Read(folder / "new"), "mine");
  EXPECT_EQ(Others(folder.Path(), {"source", "a folder", "a file", "a link", "new"}), std::vector<std::string>{});
}

// A target already there is replaced only once the copy is whole, also without FailIfExists
// when another made the name while the copy ran.
TEST(FileSystemLayer, AReplacedTargetChangesOnlyWhenTheCopyIsWhole) {
  testing::TempFolder folder;
  MakeDense(folder / "big", off_t{3} << 20);
  folder.Write("copy", "old");
  std::string midway;
  TCopyOptions options;
  // Reads the target by name after the first of three MiB. midway starts empty, so a callback that
  // never reaches this point fails the comparison with "old".
  options.Progress = [&](int64_t done, int64_t) {
    if (done == int64_t{1} << 20) midway = testing::TempFolder::Read(folder / "copy");
  };
  EXPECT_EQ(LocalFileSystem().CopyFile(folder / "big", folder / "copy", options), 0);
  EXPECT_EQ(midway, "old");
  EXPECT_EQ(fs::file_size(folder / "copy"), uintmax_t{3} << 20);
  EXPECT_EQ(Others(folder.Path(), {"big", "copy"}), std::vector<std::string>{});
}

// Holes stay holes: only the data is written, the size makes the rest.
TEST(FileSystemLayer, ASparseCopyKeepsItsHoles) {
  testing::TempFolder folder;
  constexpr off_t kSize = off_t{8} << 20;
  MakeSparse(folder / "sparse", kSize);
  {
    // Opened without O_TRUNC, so the length and the "end" from MakeSparse stay. The file then has
    // data at 0, at 4 MiB and in its last three bytes, with a hole between each two.
    const int fd = ::open((folder / "sparse").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
    ASSERT_EQ(::pwrite(fd, "middle", 6, kSize / 2), 6);
    ::close(fd);
  }
  ASSERT_EQ(LocalFileSystem().CopyFile(folder / "sparse", folder / "copy", {}), 0);
  struct stat info {};
  ASSERT_EQ(::stat((folder / "copy").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, kSize);
  // st_blocks counts units of 512 bytes, so 1024 allows 512 KiB, room for whole file system blocks
  // around the three pieces. A copy with its holes filled in would take 16384.
  EXPECT_LE(info.st_blocks, 1024) << "an 8 MiB copy of three small pieces of data takes " << info.st_blocks << " blocks";
  const std::string source = testing::TempFolder::Read(folder / "sparse");
  // Compared as a bool, so a mismatch does not print two strings of 8 MiB.
  EXPECT_TRUE(source == testing::TempFolder::Read(folder / "copy"));
}

// A failed copy takes back the file it made, but not one put in its place meanwhile.
TEST(FileSystemLayer, AFailedCopyRemovesOnlyTheFileItMade) {
  testing::TempFolder folder;
  MakeSparse(folder / "big", off_t{4} << 20);
  std::atomic<int32_t> cancel{0};
  TCopyOptions options;
  options.Cancel = &cancel;
  options.Progress = [&](int64_t done, int64_t) {
    if (done != int64_t{1} << 20) return;
    folder.Write("other", "theirs");
    // The rename puts a different file under the target's name in one step, just before the
    // cancel. A clean-up that simply deleted "copy" by name would take away this one.
    fs::rename(folder / "other", folder / "copy");
    cancel = 1;
  };
  EXPECT_EQ(LocalFileSystem().CopyFile(folder / "big", folder / "copy", options), ECANCELED);
  EXPECT_EQ(testing::TempFolder::Read(folder / "copy"), "theirs");
  EXPECT_EQ(Others(folder.Path(), {"big", "copy"}), std::vector<std::string>{});
}

TEST(FileSystemLayer, ADiscFullMidCopyLeavesTheOldTargetOrNone) {
  testing::TempFolder folder;
  MakeDense(folder / "big", off_t{8} << 20);
  TFaultyFileSystem layer;
  // The limit stays in force for both copies below: the first has no target and must leave none,
  // the second finds "old" and must keep it. The source is dense so that there really is data to
  // write past 3 MiB.
  layer.FailCopyAfter(int64_t{3} << 20);
  EXPECT_EQ(layer.CopyFile(folder / "big", folder / "copy", {}), ENOSPC);
  EXPECT_EQ(Others(folder.Path(), {"big"}), std::vector<std::string>{});
  folder.Write("copy", "old");
  EXPECT_EQ(layer.CopyFile(folder / "big", folder / "copy", {}), ENOSPC);
  EXPECT_EQ(testing::TempFolder::Read(folder / "copy"), "old");
  EXPECT_EQ(Others(folder.Path(), {"big", "copy"}), std::vector<std::string>{});
  // The move is refused because the name is taken, and a refused move must leave its source in
  // place.
  EXPECT_EQ(layer.MoveFile(folder / "big", folder / "copy", {.ReplaceExisting = false}), EEXIST);
  EXPECT_TRUE(fs::exists(folder / "big"));
}

// A chain of folders whose path is longer than one call takes, made and removed a folder at a
// time; Path() names its bottom, with a trailing "/".
class TDeepChain {
 public:
  explicit TDeepChain(const std::string& root) : root_(root) {
    // Each level is made and opened relative to the one above, so no call sees more than one name
    // of 200 characters. The parent is closed once its child is open, which keeps at most two
    // descriptors in use. If a level cannot be opened, at turns negative, the loop ends and Made()
    // is false; Path() is of use only when Made() is true.
    int at = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < kLevels && at >= 0; ++level) {
      ::mkdirat(at, kName.c_str(), 0755);
      const int next = ::openat(at, kName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      ::close(at);
      at = next;
      path_ += kName + "/";
    }
    made_ = at >= 0;
    if (at >= 0) ::close(at);
  }
  ~TDeepChain() {
    std::unique_ptr<IFolderHandle> top;
    if (LocalFileSystem().OpenFolder(root_, top) == 0) RemoveBelow(*top, kName);
  }
  bool Made() const { return made_; }
  std::string Path() const { return root_ + "/" + path_; }

 private:
  // 25 levels of 200 characters and a "/" make 5025, above the PATH_MAX of 4096, while each single
  // name stays under the limit of 255.
  static constexpr int kLevels = 25;
  inline static const std::string kName = std::string(200, 'd');

  // Removes name from folder, depth first, working through handles and single names because the
  // full path is too long for one call. What does not open as a folder, such as a file or a link,
  // is deleted as a file, so links are not walked into.
  static void RemoveBelow(IFolderHandle& folder, const std::string& name) {
    std::unique_ptr<IFolderHandle> inner;
    if (folder.OpenFolder(name, inner) != 0) {
      folder.DeleteFile(name);
      return;
    }
    std::vector<TFileEntry> entries;
    inner->List(entries, TListDetail::Kinds);
    for (const TFileEntry& entry : entries) {
      // DeleteFile refuses what is marked read-only, so the mark has to go first, or a file left
      // read-only by a test would keep its whole chain from being removed.
      inner->ClearReadOnly(entry.Name);
      RemoveBelow(*inner, entry.Name);
    }
    inner.reset();
    folder.RemoveFolder(name);
  }

  std::string root_;
  std::string path_;
  bool made_ = false;
};

TEST(FileSystemLayer, CopiesMovesAndChangesFilesPastTheLongestPath) {
  testing::TempFolder folder;
  // Declared after folder and so destroyed before it: the chain is taken down while its root still
  // exists.
  const TDeepChain chain(folder.Path());
  ASSERT_TRUE(chain.Made());
  const std::string deep = chain.Path();
  ASSERT_GT(deep.size(), size_t(PATH_MAX));
  IFileSystem& files = LocalFileSystem();
  folder.Write("a.txt", "first");
  folder.Write("b.txt", "second");
  ASSERT_EQ(files.MakeFolder(deep + "sub"), 0);
  TCopyOptions options;
  options.FailIfExists = true;
  EXPECT_EQ(files.CopyFile(folder / "a.txt", deep + "sub/a.txt", options), 0);
  EXPECT_EQ(files.CopyFile(folder / "b.txt", deep + "sub/a.txt", options), EEXIST);
  // A link at the target is followed: the file it names is replaced, the link stays.
  const int sub = OpenFolderAt(AT_FDCWD, deep + "sub", O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(sub, 0);
  EXPECT_EQ(::symlinkat("a.txt", sub, "link"), 0);
  ::close(sub);
  options.FailIfExists = false;
  // Replaces "first" by "second" through the link. The size of 6 instead of 5 shows that a.txt was
  // the file changed, and IsLink shows that the link was not overwritten.
  EXPECT_EQ(files.CopyFile(folder / "b.txt", deep + "sub/link", options), 0);
  TFileEntry entry;
  ASSERT_EQ(files.GetEntry(deep + "sub/a.txt", entry), 0);
  EXPECT_EQ(entry.Size, 6);
  ASSERT_EQ(files.GetKind(deep + "sub/link", entry), 0);
  EXPECT_TRUE(entry.IsLink);

  // Nanoseconds since 1970; 1.7e18 still fits in 64 signed bits, which end near 9.2e18.
  const int64_t when = int64_t{1'700'000'000} * 1'000'000'000;
  EXPECT_EQ(files.SetWriteTime(deep + "sub/a.txt", when), 0);
  const int attributes = files.SetAttributes(deep + "sub/a.txt", kReadOnly | kArchive);
  if (attributes == ENOTSUP) GTEST_SKIP() << "no user extended attributes here";
  EXPECT_EQ(attributes, 0);
  ASSERT_EQ(files.GetEntry(deep + "sub/a.txt", entry), 0);
  EXPECT_EQ(entry.WriteTimeNs, when);
  EXPECT_EQ(entry.Attributes & (kReadOnly | kArchive), kReadOnly | kArchive);
  // Clears the read-only mark again before the file is moved out of the chain.
  EXPECT_EQ(files.SetAttributes(deep + "sub/a.txt", 0), 0);

  int fd = -1;
  // Besides testing the open, this leaves an empty new.txt that serves as the taken name for the
  // last move.
  EXPECT_EQ(files.OpenForWrite(deep + "sub/new.txt", TWriteOpen::CreateNew, fd), 0);
  if (fd >= 0) ::close(fd);
  EXPECT_EQ(files.MoveFile(deep + "sub/a.txt", folder / "back.txt", TMoveOptions{}), 0);
  EXPECT_EQ(testing::TempFolder::Read(folder / "back.txt"), "second");
  EXPECT_EQ(files.MoveFile(folder / "back.txt", deep + "sub/new.txt", TMoveOptions{}), EEXIST);
}

TEST(FileSystemLayer, MovesAcrossFileSystemsAsACopy) {
  testing::TempFolder folder;
  struct stat here {}, there {};
  // Equal device numbers mean one file system, where a plain rename would do and the path through
  // a copy would go untested.
  if (::stat("/dev/shm", &there) != 0 || ::stat(folder.Path().c_str(), &here) != 0 || here.st_dev == there.st_dev) {
    GTEST_SKIP() << "no second file system";
  }
  // Must be a writable array, as mkdtemp puts the final name in place of the X characters.
  char pattern[] = "/dev/shm/quillon-move-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string target = std::string(pattern) + "/moved";
  folder.Write("file", "contents");
  const int error = LocalFileSystem().MoveFile(folder / "file", target, {});
  EXPECT_EQ(error, 0) << ErrnoText(error);
  EXPECT_EQ(testing::TempFolder::Read(target), "contents");
  EXPECT_FALSE(fs::exists(folder / "file"));
  // The overload with an error code does not throw, so trouble in cleaning up cannot fail the
  // test.
  std::error_code ignored;
  fs::remove_all(pattern, ignored);
}

// A symbolic link goes to the other file system as the same link, whatever it leads to.
TEST(FileSystemLayer, MovesALinkAcrossFileSystemsAsALink) {
  testing::TempFolder folder;
  struct stat here {}, there {};
  if (::stat("/dev/shm", &there) != 0 || ::stat(folder.Path().c_str(), &here) != 0 || here.st_dev == there.st_dev) {
    GTEST_SKIP() << "no second file system";
  }
  char pattern[] = "/dev/shm/quillon-move-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string target = std::string(pattern) + "/moved";
  folder.Write("aim", "contents");
  fs::create_symlink("aim", folder / "link");
  fs::create_symlink("nowhere", folder / "dangling");
  EXPECT_EQ(LocalFileSystem().MoveFile(folder / "link", target, {}), 0);
  EXPECT_TRUE(fs::is_symlink(target));
  // The text must be carried over unchanged, although "aim" does not exist beside the moved link.
  // Following the link instead would have copied the file's contents.
  EXPECT_EQ(fs::read_symlink(target), "aim");
  // symlink_status looks at the link itself; a plain exists() would answer for the file behind it.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "link")));
  EXPECT_EQ(testing::TempFolder::Read(folder / "aim"), "contents");
  // A name there is taken only when asked to replace it.
  EXPECT_EQ(LocalFileSystem().MoveFile(folder / "dangling", target, {}), EEXIST);
  EXPECT_EQ(LocalFileSystem().MoveFile(folder / "dangling", target, {.ReplaceExisting = true}), 0);
  EXPECT_EQ(fs::read_symlink(target), "nowhere");
  EXPECT_EQ(Others(pattern, {"moved"}), std::vector<std::string>{});
  std::error_code ignored;
  fs::remove_all(pattern, ignored);
}

}  // namespace
}  // namespace quillon
