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

#include "core/base/string_list.h"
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
