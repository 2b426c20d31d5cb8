/*
 * Runs the tree deleter on real temporary folders, with a file system that can be told to fail, a
 * clock that records waits instead of sleeping, and a log kept as lines of tag number and text.
 * The tests follow DelTree through its retry, its name test, its treatment of links and read-only
 * files, and its refusals, then look at what is left on disk. The deleter adds to a caller's
 * counter and keeps the text of its last error, so both are read after the call they belong to.
 */
#include "platform/filesystem/tree_deleter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/errno_text.h"
#include "core/base/fake_wait_clock.h"
#include "core/utils/temp_folder.h"
#include "platform/filesystem/faulty_file_system.h"
#include "platform/filesystem/root_stand_in.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using testing::TFaultyFileSystem;

class TreeDeleterTest : public ::testing::Test {
 protected:
  // Looks at the entry itself without following a link, so a link whose target is gone still
  // counts as existing. With the error code passed in, a failed lookup does not throw.
  bool Exists(const std::string& name) const {
    std::error_code error;
    return fs::exists(fs::symlink_status(folder_ / name, error));
  }

  testing::TempFolder folder_;
  TFaultyFileSystem fileSystem_;
  TFakeWaitClock clock_;
  std::vector<std::string> log_;
  // Members are built in the order they are declared, so the file system and clock handed over
  // here must stay above this line. The callback holds this and writes to log_.
  TTreeDeleter deleter_{fileSystem_, clock_, [this](const std::string& text, TStatusTag tag) {
                          log_.push_back(std::to_string(static_cast<int>(tag)) + " " + text);
                        }};
  int64_t count_ = 0;
};

TEST_F(TreeDeleterTest, RetriesAFolderOnceAfterAWarning) {
  fs::create_directories(folder_ / "tree/sub");
  folder_.Write("tree/sub/x.txt", "x");
  // One injected failure is made good by the single retry, so the call succeeds. The count of 1
  // stands for x.txt alone: the two folders, tree and sub, are not counted.
  fileSystem_.Fail(TFaultyFileSystem::TCall::RemoveFolder, "", EBUSY, 1);
  ASSERT_TRUE(deleter_.DelTree(folder_ / "tree", {}, false, count_, true, true));
  EXPECT_EQ(count_, 1);
  EXPECT_EQ(clock_.SliceMilliseconds(), (std::vector<int64_t>{100, 1000}));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0], std::to_string(static_cast<int>(TStatusTag::Warning)) + " " + ErrnoText(EBUSY) +
                         " : Retrying...");

  fs::create_directories(folder_ / "tree/sub2");
  folder_.Write("tree/sub2/y.txt", "y");
  // Two failures use up both the first try and the retry, so the call fails and the error text of
  // the second one is what remains.
  fileSystem_.Fail(TFaultyFileSystem::TCall::RemoveFolder, "", EBUSY, 2);
  EXPECT_FALSE(deleter_.DelTree(folder_ / "tree", {}, false, count_, false, true));
  EXPECT_EQ(deleter_.LastErrorText(), ErrnoText(EBUSY));
  // Nothing to delete is no failure.
  EXPECT_TRUE(deleter_.DelTree(folder_ / "missing", {}, false, count_, false, true));
}

TEST_F(TreeDeleterTest, TakesOnlyWhatTheTestPassesAtTheTop) {
  fs::create_directories(folder_ / "keep/inner");
  fs::create_directories(folder_ / "gone/inner");
  folder_.Write("keep/inner/k.txt", "k");
  folder_.Write("gone/inner/keep.txt", "g");
  folder_.Write("keep.txt", "k");
  // The name test is asked about the entries directly in the folder only. "gone" passes, and
  // everything under it goes, although gone/inner/keep.txt would not pass by its own name. That
  // one file gives the count of 1.
  ASSERT_TRUE(deleter_.DelTree(folder_.Path(), [](std::string_view name) { return name == "gone"; }, false, count_,
                               false, false));
  EXPECT_EQ(count_, 1);
  EXPECT_FALSE(Exists("gone"));
  EXPECT_TRUE(Exists("keep/inner/k.txt"));
  EXPECT_TRUE(Exists("keep.txt"));
}

TEST_F(TreeDeleterTest, KeepsAFolderALinkLeadsOutTo) {
  testing::TempFolder outside;
  fs::create_directories(outside / "deep");
  outside.Write("deep/precious.txt", "p");
  fs::create_directories(folder_ / "tree/sub");
  fs::create_directory_symlink(outside.Path(), folder_ / "tree/sub/link");
  fs::create_symlink(outside / "deep/precious.txt", folder_ / "tree/file-link");
  // The third argument is true here, and the tree folder itself stays while its content goes: sub
  // is removed, tree is left empty. fs::is_empty below would throw if tree were missing.
  ASSERT_TRUE(deleter_.DelTree(folder_ / "tree", {}, true, count_, false, true)) << deleter_.LastErrorText();
  EXPECT_EQ(count_, 2);  // the two links, as files
  EXPECT_TRUE(fs::is_empty(folder_ / "tree"));
  EXPECT_EQ(testing::TempFolder::Read(outside / "deep/precious.txt"), "p");
}

TEST_F(TreeDeleterTest, AReadOnlyFileStaysUnlessAttributesAreCleared) {
  fs::create_directories(folder_ / "tree");
  const std::string file = folder_.Write("tree/locked.txt", "l");
  // On POSIX systems, unlink depends on the permissions of the folder, not of the file, so a plain
  // unlink would remove this file. The expected EACCES is therefore a rule kept above that system
  // call. Passing true as the last argument lifts it.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_FALSE(deleter_.DelTree(folder_ / "tree", {}, false, count_, false, false));
  EXPECT_EQ(deleter_.LastErrorText(), ErrnoText(EACCES));
  EXPECT_TRUE(Exists("tree/locked.txt"));
  EXPECT_FALSE(deleter_.DeleteFile(file));
  EXPECT_TRUE(deleter_.DelTree(folder_ / "tree", {}, false, count_, false, true));
  EXPECT_FALSE(Exists("tree/locked.txt"));
}

TEST_F(TreeDeleterTest, RefusesTheRootFolderWhateverTheSpelling) {
  testing::RootStandIn root;
  fs::create_directory_symlink(root.Path(), folder_ / "rootlink");
  // The last two paths are the less obvious ones: one reaches the root through a link and climbs
  // back out of a subfolder, the other is empty and is refused with the same message.
  for (const std::string& path : {root.Path(), root.Path() + "//", root.Path() + "/.", root.Path() + "/sub/..",
                                  folder_ / "rootlink/sub/..", std::string()}) {
    EXPECT_FALSE(deleter_.DelTree(path, {}, false, count_, false, false)) << path;
    EXPECT_EQ(deleter_.LastErrorText(), "The root folder is never deleted");
    EXPECT_FALSE(deleter_.RemoveDirectory(path)) << path;
  }
  EXPECT_EQ(count_, 0);
  EXPECT_TRUE(root.Intact());
}

// A link given as the tree is never walked, whatever its spelling; removed as a file, it goes
// itself.
TEST_F(TreeDeleterTest, NeverWalksALinkGivenAsTheTree) {
  testing::RootStandIn root;
  testing::TempFolder outside;
  outside.Write("precious.txt", "p");
  for (const char* spelling : {"lnk", "lnk/", "lnk//", "lnk/.", "lnk2/", "rootlink/", "rootlink/."}) {
    // The links are made anew for each spelling because DeleteFile takes one of them away. With
    // "lnk2/", for example, lnk2 goes while lnk and rootlink remain.
    fs::create_directory_symlink(outside.Path(), folder_ / "lnk");
    fs::create_symlink(folder_ / "lnk", folder_ / "lnk2");
    fs::create_directory_symlink(root.Path(), folder_ / "rootlink");
    EXPECT_FALSE(deleter_.DelTree(folder_ / spelling, {}, false, count_, false, true)) << spelling;
    EXPECT_FALSE(deleter_.RemoveDirectory(folder_ / spelling)) << spelling;
    EXPECT_TRUE(deleter_.DeleteFile(folder_ / spelling)) << spelling << ": " << deleter_.LastErrorText();
    EXPECT_TRUE(fs::exists(outside / "precious.txt")) << spelling;
    EXPECT_TRUE(root.Intact()) << spelling;
    // fs::remove deletes a link and not its target, and returns false without throwing for the one
    // already gone. Without this step the next pass could not create links of the same names.
    for (const char* name : {"lnk", "lnk2", "rootlink"}) fs::remove(folder_ / name);
  }
  // DelTree refused every spelling before deleting anything, and DeleteFile is not given the
  // counter.
  EXPECT_EQ(count_, 0);
}

}  // namespace
}  // namespace quillon
