// FileSet Copy/Move over a small file set: the hierarchy kept or flattened, an entry outside
// the base (also one whose folder only begins like the base), the four overwrite modes, a
// vanished entry, and progress across the whole set.
#include "plugins/file/filesets/fileset_copy_move_action.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/fake_wait_clock.h"
#include "core/base/string_list.h"
#include "platform/filesystem/faulty_file_system.h"
#include "plugins/file/file_action_fixture.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

class FileSetCopyMoveTest : public filetest::FileActionTest {
 protected:
  void SetUp() override {
    FileActionTest::SetUp();
    Put("s/a/b.txt", "b");
    Put("s/top.txt", "top");
    set_ = AddFileSet("Files", In("s"), {"*.txt"}, true);
    set_->RefreshFileSet(nullptr);
  }
  std::shared_ptr<TKWFileSetCopyMoveAction> Copy() {
    auto action = Make<TKWFileSetCopyMoveAction>();
    action->SetFileSetName("Files");
    action->SetDestinationFolder(In("out"));
    return action;
  }
  std::string In(const std::string& name) { return folder_ / name; }
  std::shared_ptr<TKWFileSetObject> set_;
  TFakeWaitClock clock_;
};

TEST_F(FileSetCopyMoveTest, TheHierarchyIsKeptBelowTheBaseOrFlattened) {
  auto action = Copy();
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(folder_.Read(In("out/a/b.txt")), "b");
  EXPECT_EQ(folder_.Read(In("out/top.txt")), "top");
  EXPECT_EQ(context_->Messages().back(), "Success: Finished Copying files in FileSet Files");
  action->SetRecreateHierarchy(false);
  action->SetDestinationFolder(In("flat"));
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(folder_.Read(In("flat/b.txt")), "b");
  EXPECT_TRUE(fs::exists(In("s/a/b.txt")));
}

TEST_F(FileSetCopyMoveTest, AnEntryOutsideTheBaseLandsInTheRootWithAWarning) {
  // "s2" begins with the base's text but is no folder below it.
  Put("s2/b.txt", "outside");
  set_->GetFileList().Clear();
  set_->GetFileList().Add(In("s2/b.txt"));
  auto action = Copy();
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(folder_.Read(In("out/b.txt")), "outside");
  EXPECT_EQ(folder_.Read(In("s2/b.txt")), "outside");
  EXPECT_TRUE(HasMessage(TStatusTag::Warning,
                         "WARNING : File " + In("s2/b.txt") +
                             " not contained within FileSet base directory. Cannot recreate hierarchy. File will be "
                             "copied to root of target directory."));
}

struct OverwriteCase {
  const char* name;
  TCopyOverwriteMode mode;
  bool move;
  bool readOnlyTarget;
  bool succeeds;
  const char* target;  // afterwards
};

class OverwriteModes : public FileSetCopyMoveTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteModes, DecideAboutAnExistingTarget) {
  Put("out/top.txt", "old");
  if (GetParam().readOnlyTarget) fs::permissions(In("out/top.txt"), fs::perms::owner_read);
  auto action = Copy();
  action->SetOverwriteMode(GetParam().mode);
  action->SetMove(GetParam().move);
  EXPECT_EQ(Run(*action), GetParam().succeeds) << Log();
  EXPECT_EQ(folder_.Read(In("out/top.txt")), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OverwriteModes,
    ::testing::Values(OverwriteCase{"FailStops", owFail, false, false, false, "old"},
                      OverwriteCase{"IgnoreSkips", owIgnore, false, false, true, "old"},
                      OverwriteCase{"OverwriteReplaces", owOverwrite, false, false, true, "top"},
                      OverwriteCase{"OverwriteRefusesReadOnly", owOverwrite, false, true, false, "old"},
                      OverwriteCase{"ReadOnlyReplacesReadOnly", owReadOnly, false, true, true, "top"},
                      OverwriteCase{"ReadOnlyMoveReplacesReadOnly", owReadOnly, true, true, true, "top"}),
    [](const ::testing::TestParamInfo<OverwriteCase>& info) { return info.param.name; });

TEST_F(FileSetCopyMoveTest, AVanishedEntryIsSkippedUnlessItMustBeThere) {
  fs::remove(In("s/top.txt"));
  auto action = Copy();
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(HasMessage(TStatusTag::Warning, "Skipping file not found : " + In("s/top.txt")));
  action->SetFailIfFileNotFound(true);
  action->SetOverwriteMode(owOverwrite);
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "File not found : " + In("s/top.txt")));
}

// A destination inside the set's tree holds an earlier run's copies: they are not copied again,
// a level deeper, and each move or copy happens once.
TEST_F(FileSetCopyMoveTest, WhatLiesInADestinationInsideTheSetIsLeftAlone) {
  for (bool move : {false, true}) {
    Put("s/top.txt", "top");
    Put("s/a/b.txt", "b");
    Put("s/backup/top.txt", "earlier");
    set_->RefreshFileSet(nullptr);
    auto action = Copy();
    action->SetDestinationFolder(In("s/./backup/"));
    action->SetOverwriteMode(owOverwrite);
    action->SetMove(move);
    ASSERT_TRUE(Run(*action)) << Log();
    EXPECT_EQ(folder_.Read(In("s/backup/top.txt")), "top");
    EXPECT_EQ(folder_.Read(In("s/backup/a/b.txt")), "b");
    EXPECT_FALSE(fs::exists(In("s/backup/backup"))) << move;
    EXPECT_TRUE(HasMessage(TStatusTag::Information,
                           "Skipping " + In("s/backup/top.txt") + ": it lies in the destination folder"))
        << Log();
  }
}

// Where the file system lets copies run on several threads, they run ahead of the list; the log
// still tells each file in its turn, word for word as when they are copied one by one: targets
// replaced, an entry gone since the listing, a pipe, two entries that land on one name (the later
// wins, as one by one), and a read-only target that stops the copy.
TEST_F(FileSetCopyMoveTest, FilesCopiedAheadAreReportedAsWhenCopiedOneByOne) {
  for (int i = 0; i < 50; ++i) {
    Put("s/d" + std::to_string(i / 10) + "/f" + std::to_string(i) + ".txt", std::string(size_t(i) * 1499, 'f'));
  }
  Put("s/d0/zz.txt", "first");
  Put("s/d00/zz.txt", "second");
  ASSERT_EQ(::mkfifo(In("s/d2/pipe.txt").c_str(), 0644), 0);
  set_->RefreshFileSet(nullptr);
  fs::remove(In("s/d3/f31.txt"));
  const auto run = [&](IFileSystem* files) {
    fs::remove_all(In("out"));
    Put("out/f12.txt", "old");
    Put("out/f27.txt", "old");
    Put("out/f44.txt", "read-only");
    fs::permissions(In("out/f44.txt"), fs::perms::owner_read);
    auto action = Copy();
    action->SetRecreateHierarchy(false);
    action->SetOverwriteMode(owOverwrite);
    if (files != nullptr) action->SetFileSystem(files, &clock_);
    EXPECT_FALSE(Run(*action));
    EXPECT_EQ(folder_.Read(In("out/zz.txt")), "second");
    return context_->Messages();
  };
  const std::vector<std::string> ahead = run(nullptr);
  EXPECT_TRUE(HasMessage(TStatusTag::Warning, "Skipping file not found : " + In("s/d3/f31.txt"))) << Log();
  EXPECT_EQ(ahead.back(), "Error: Error : Destination file " + In("out/f44.txt") + " is read only.") << Log();
  // Any fault asked for keeps the double's copies on one thread.
  testing::TFaultyFileSystem oneByOne;
  oneByOne.Fail(testing::TFaultyFileSystem::TCall::Copy, "no such file", EIO);
  EXPECT_EQ(run(&oneByOne), ahead);
}

// A pipe in the set is never opened: skipped with a warning, it is no missing file either.
TEST_F(FileSetCopyMoveTest, APipeIsSkippedWithAWarningNamingIt) {
  ASSERT_EQ(::mkfifo(In("s/pipe.txt").c_str(), 0644), 0);
  set_->GetFileList().Add(In("s/pipe.txt"));
  auto action = Copy();
  action->SetFailIfFileNotFound(true);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(HasMessage(TStatusTag::Warning, "Skipping " + In("s/pipe.txt") +
                                                  ": neither a file nor a folder (a pipe, a device or a socket)"))
      << Log();
  EXPECT_FALSE(fs::exists(In("out/pipe.txt")));
  EXPECT_EQ(folder_.Read(In("out/top.txt")), "top");
}

TEST_F(FileSetCopyMoveTest, AMoveTakesTheFilesAway) {
  auto action = Copy();
  action->SetMove(true);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_FALSE(fs::exists(In("s/a/b.txt")));
  EXPECT_EQ(folder_.Read(In("out/a/b.txt")), "b");
  EXPECT_EQ(action->GetFormattedDescription(), "FileSet Move [ Files ]");
}

TEST_F(FileSetCopyMoveTest, ProgressRunsFromNothingToTheWholeSet) {
  Put("s/big.txt", std::string(3 << 20, 'x'));
  set_->RefreshFileSet(nullptr);
  ASSERT_TRUE(Run(*Copy())) << Log();
  std::vector<int> percents;
  for (const std::string& call : context_->Transcript()) {
    if (call.rfind("Progress ", 0) == 0) percents.push_back(std::stoi(call.substr(9)));
  }
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.front(), 0);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_GT(percents.size(), 3u) << "one step per file at least";
}

}  // namespace
}  // namespace quillon
