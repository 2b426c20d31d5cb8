#include "core/actions/objects/fileset_delete_action.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/actions/objects/property_set_action_fixture.h"
#include "core/base/fake_wait_clock.h"
#include "core/variables/filesets/fileset_test_tree.h"
#include "platform/filesystem/faulty_file_system.h"
#include "platform/filesystem/named_entry.h"
#include "platform/filesystem/root_stand_in.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

class FileSetDeleteTest : public testing::PropertySetActionsTest {
 protected:
  void SetUp() override {
    PropertySetActionsTest::SetUp();
    set_ = testing::NewFileSet(folder_.Path());
    set_->Set_Name("Files");
    objects_->objects.push_back(set_);
    action_ = std::make_shared<TKWFileSetDeleteAction>();
    action_->SetRootObject(project_);
    action_->SetFileSetName("Files");
    action_->SetFileSystem(&fileSystem_, &clock_);
  }
  // Lists what the pattern finds under the folder.
  void List(const std::string& pattern) {
    set_->SetSortBy(fsNameASCII);
    set_->SetSortAscending(true);
    testing::AddPattern(*set_->GetPatternList(), pattern);
    set_->RefreshFileSet(nullptr);
  }
  bool Exists(const std::string& name) const {
    std::error_code error;
    return fs::exists(fs::symlink_status(folder_ / name, error));
  }

  testing::FileSetContainer container_;
  testing::TempFolder folder_;
  std::shared_ptr<TKWFileSetObject> set_;
  std::shared_ptr<TKWFileSetDeleteAction> action_;
  testing::TFaultyFileSystem fileSystem_;
  TFakeWaitClock clock_;
};

TEST_F(FileSetDeleteTest, DeletesTheListedFilesInAGroup) {
  folder_.Write("a.txt", "a");
  folder_.Write("b.txt", "b");
  folder_.Write("keep.log", "k");
  List("*.txt");
  action_->LogEachFileDelete = true;
  ASSERT_TRUE(Run(*action_));
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_FALSE(Exists("b.txt"));
  EXPECT_TRUE(Exists("keep.log"));
  EXPECT_EQ(context_->Records(TFakeActionContext::Call::StartGroup).at(0).name, "Files deleted");
  EXPECT_EQ(context_->Count(TFakeActionContext::Call::EndGroup), 1);
  EXPECT_EQ(context_->Messages().back(), "Success: Deleted 2 files.");
  EXPECT_EQ(context_->Messages().at(1), "Information: Deleted: " + folder_ / "a.txt");
  EXPECT_EQ(objects_->acquired, objects_->released);
}

TEST_F(FileSetDeleteTest, AFailureStopsUnlessIgnored) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) folder_.Write(name, "x");
  List("*.txt");
  fileSystem_.Fail(testing::TFaultyFileSystem::TCall::Delete, "b.txt", EACCES);
  const std::string reason = std::system_category().message(EACCES);

  EXPECT_FALSE(Run(*action_));
  EXPECT_EQ(context_->Messages().back(), "Error: Delete failed (" + reason + ") : " + folder_ / "b.txt");
  EXPECT_EQ(context_->Count(TFakeActionContext::Call::EndGroup), 1);
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_TRUE(Exists("c.txt"));  // the first failure ends the deletion

  folder_.Write("a.txt", "x");
  set_->RefreshFileSet(nullptr);
  action_->IgnoreDeleteFailures = true;
  ASSERT_TRUE(Run(*action_));
  const auto messages = context_->Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Information: Delete failed (" + reason + ") : " + folder_ / "b.txt"),
            messages.end());
  EXPECT_EQ(messages.back(), "Success: Deleted 2 files.");
  EXPECT_FALSE(Exists("c.txt"));
  EXPECT_TRUE(Exists("b.txt"));
}

TEST_F(FileSetDeleteTest, PurgingCountsFilesNotFoldersAndNeverFollowsLinks) {
  fs::create_directories(folder_ / "tree/sub/deeper");
  folder_.Write("tree/one.txt", "1");
  folder_.Write("tree/sub/two.txt", "2");
  folder_.Write("tree/sub/deeper/three.txt", "3");
  testing::TempFolder outside;
  outside.Write("precious.txt", "p");
  fs::create_directory_symlink(outside.Path(), folder_ / "tree/sub/link");
  List("tree");
  action_->PurgeFolders = true;
  action_->LogEachFileDelete = true;
  ASSERT_TRUE(Run(*action_));
  EXPECT_EQ(context_->Messages().back(), "Success: Deleted 4 files.");  // three files and the link
  EXPECT_FALSE(Exists("tree"));
  EXPECT_TRUE(fs::exists(outside / "precious.txt"));
  const auto messages = context_->Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Information: Recursing directory [" + folder_ / "tree/sub" + "]"),
            messages.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Information: Removing directory [" + folder_ / "tree/sub" + "]"),
            messages.end());
}

TEST_F(FileSetDeleteTest, AListedLinkToAFolderIsUnlinked) {
  testing::TempFolder outside;
  outside.Write("precious.txt", "p");
  fs::create_directory_symlink(outside.Path(), folder_ / "link");
  List("link");
  action_->PurgeFolders = true;
  ASSERT_TRUE(Run(*action_));
  EXPECT_FALSE(Exists("link"));
  EXPECT_TRUE(fs::exists(outside / "precious.txt"));
  EXPECT_EQ(context_->Messages().back(), "Success: Deleted 1 files.");
}

// However a listed link is written, the link goes and what it leads to stays, the root's
// stand-in included.
TEST_F(FileSetDeleteTest, AListedLinkInAnySpellingIsUnlinked) {
  testing::RootStandIn root;
  testing::TempFolder outside;
  outside.Write("precious.txt", "p");
  for (const char* spelling : {"lnk", "lnk/", "lnk//", "lnk/.", "./lnk/", "lnk2/", "rootlink/", "rootlink/."}) {
    fs::create_directory_symlink(outside.Path(), folder_ / "lnk");
    fs::create_symlink(folder_ / "lnk", folder_ / "lnk2");
    fs::create_directory_symlink(root.Path(), folder_ / "rootlink");
    set_->GetFileList().Clear();
    set_->GetFileList().Add(folder_ / spelling);
    for (bool purge : {true, false}) {
      action_->PurgeFolders = purge;
      ASSERT_TRUE(Run(*action_)) << spelling;
      EXPECT_EQ(context_->Messages().back(), "Success: Deleted 1 files.") << spelling;
      const std::string link = EntryPath(folder_ / spelling);
      EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << spelling;
      EXPECT_TRUE(fs::exists(outside / "precious.txt")) << spelling;
      EXPECT_TRUE(root.Intact()) << spelling;
      if (!fs::is_symlink(fs::symlink_status(link))) fs::create_symlink(outside.Path(), link);
    }
    for (const char* name : {"lnk", "lnk2", "rootlink"}) fs::remove(folder_ / name);
  }
}

TEST_F(FileSetDeleteTest, AFolderWithoutPurgingFailsAsAFile) {
  fs::create_directories(folder_ / "tree");
  folder_.Write("tree/one.txt", "1");
  List("tree");
  EXPECT_FALSE(Run(*action_));
  EXPECT_EQ(context_->Messages().back().rfind("Error: Delete failed (", 0), 0u);
  EXPECT_TRUE(Exists("tree/one.txt"));
}

}  // namespace
}  // namespace quillon
