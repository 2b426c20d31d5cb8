// Set File Attributes by pattern and by file set: the empty change refused, set and
// clear on one file seen through a file set as well, folders only from a file set.
#include "plugins/file/files/file_attributes_action.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "core/base/errno_text.h"
#include "core/variables/filesets/fileset_test_tree.h"
#include "file_action_fixture.h"
#include "platform/filesystem/file_flags.h"
#include "platform/filesystem/file_system.h"

namespace quillon {
namespace {

namespace fa = file_attributes;

class FileAttributesTest : public testing::FileActionTest {
 protected:
  void SetUp() override {
    FileActionTest::SetUp();
    set_ = testing::NewFileSet(folder_.Path());
    set_->Set_Name("Files");
    objects_->objects.push_back(set_);
  }
  std::shared_ptr<TSetFileAttributesAction> Attributes(const std::string& spec) {
    auto action = MakeAction<TSetFileAttributesAction>();
    action->FileSpec = spec;
    return action;
  }
  uint32_t AttributesOf(const std::string& name) {
    uint32_t attributes = 0;
    EXPECT_EQ(LocalFileSystem().GetAttributes(folder_ / name, attributes), 0);
    return attributes;
  }
  // The flags live in a user extended attribute, which not every file system keeps.
  bool FlagsKept() {
    const std::string probe = Put("probe", "p");
    return ::setxattr(probe.c_str(), kFileFlagsAttribute, "A", 1, 0) == 0;
  }
  void List(const std::string& pattern) {
    testing::AddPattern(*set_->GetPatternList(), pattern);
    set_->RefreshFileSet(nullptr);
  }

  testing::FileSetContainer container_;
  std::shared_ptr<TKWFileSetObject> set_;
};

TEST_F(FileAttributesTest, NothingToChangeFailsBeforeAnyFileIsLookedAt) {
  files_.Fail(testing::TFaultyFileSystem::TCall::List, "", EIO);
  EXPECT_FALSE(Run(*Attributes(folder_ / "*")));
  EXPECT_EQ(Lines(), std::vector<std::string>{"Error: No attributes were specified to change."});
}

TEST_F(FileAttributesTest, SetsReadOnlyAndClearsArchiveAndAFileSetSeesTheSame) {
  if (!FlagsKept()) GTEST_SKIP() << "no user extended attributes here";
  Put("a.txt", "a");
  ASSERT_EQ(LocalFileSystem().SetAttributes(folder_ / "a.txt", fa::kArchive), 0);
  auto action = Attributes(folder_ / "a.txt");
  action->ReadOnly = asSet;
  action->Archive = asClear;
  action->LogAllFiles = true;
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(AttributesOf("a.txt") & fa::kWritable, fa::kReadOnly);
  EXPECT_TRUE(ReadOnly("a.txt"));
  EXPECT_TRUE(Logged("Information: Processed File : " + folder_ / "a.txt"));
  EXPECT_EQ(Lines().back(), "Success: Attributes for files successfully changed");

  List("*.txt");
  ASSERT_EQ(set_->GetFileList().Count(), 1);
  TFileEntry seen;
  ASSERT_EQ(LocalFileSystem().GetEntry(set_->GetFileList()[0], seen), 0);
  EXPECT_EQ(seen.Attributes & fa::kWritable, fa::kReadOnly);
}

TEST_F(FileAttributesTest, ReadOnlyAloneNeedsNoExtendedAttributes) {
  Put("dir/a.txt", "a");
  Put("dir/sub/b.txt", "b");
  auto action = Attributes(folder_ / "dir/*.txt");
  action->ReadOnly = asSet;
  action->Recurse = true;
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(ReadOnly("dir/a.txt"));
  EXPECT_TRUE(ReadOnly("dir/sub/b.txt"));
  action->ReadOnly = asClear;
  action->Recurse = false;
  ASSERT_TRUE(Run(*action));
  EXPECT_FALSE(ReadOnly("dir/a.txt"));
  EXPECT_TRUE(ReadOnly("dir/sub/b.txt"));
}

TEST_F(FileAttributesTest, AFolderIsProcessedOnlyWhenAFileSetListsIt) {
  MakeFolder("dir");
  auto action = Attributes(folder_ / "dir");
  action->ReadOnly = asSet;
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines().back(), "Error: No files were found matching the file spec.");
  action->FailIfFileNotFound = false;
  EXPECT_TRUE(Run(*action));
  EXPECT_FALSE(ReadOnly("dir"));

  List("dir");
  action->UseFileSet = true;
  action->FileSetName = "Files";
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(ReadOnly("dir"));
  EXPECT_EQ(Lines().front(), "Information: Using FileSet: Files");
  EXPECT_EQ(objects_->acquired, objects_->released);
}

TEST_F(FileAttributesTest, TheFirstRefusalStopsTheActionNamingTheFile) {
  Put("a.txt", "a");
  Put("b.txt", "b");
  files_.Fail(testing::TFaultyFileSystem::TCall::SetAttributes, "b.txt", EPERM);
  auto action = Attributes(folder_ / "*.txt");
  action->ReadOnly = asSet;
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines().back(), "Error: Error Processing File " + folder_ / "b.txt" + ": " + ErrnoText(EPERM));
  EXPECT_TRUE(ReadOnly("a.txt"));
}

TEST_F(FileAttributesTest, AMissingFileSetEndsTheRunUncaught) {
  auto action = Attributes("");
  action->UseFileSet = true;
  action->FileSetName = "Nope";
  action->Hidden = asSet;
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Logged("Error: FileSet \"Nope\" not found.")) << Log();
  EXPECT_EQ(objects_->acquired, objects_->released);
}

TEST(FileAttributesDescription, ListsTheChangesInTheirOrder) {
  TSetFileAttributesAction action;
  action.FileSpec = "C:\\a\\*.txt";
  action.ReadOnly = asSet;
  action.Hidden = asClear;
  EXPECT_EQ(action.GetFormattedDescription(), "Set File Attributes [C:\\a\\*.txt - ReadOnly:Set Hidden:Clear]");
  EXPECT_EQ(action.Apply(fa::kArchive | fa::kHidden), fa::kArchive | fa::kReadOnly);
}

}  // namespace
}  // namespace quillon
