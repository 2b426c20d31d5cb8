#include "core/actions/objects/fileset_delete_action.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/actions/objects/property_set_action_fixture.h"
#include "core/actions/objects/tree_deletion.h"
#include "core/variables/filesets/fileset_test_tree.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// The machine's file system, except for the failures a test asks for; it never waits.
class TFailingFileSystem : public IFileDeletionSystem {
 public:
  std::set<std::string> lockedFiles;
  int failingFolderRemovals = 0;
  std::vector<int> waits;

  int DeleteFile(const std::string& path) override {
    if (lockedFiles.count(fs::path(path).filename().string())) return EACCES;
    return real_->DeleteFile(path);
  }
  int RemoveDirectory(const std::string& path) override {
    if (failingFolderRemovals > 0) {
      --failingFolderRemovals;
      return EBUSY;
    }
    return real_->RemoveDirectory(path);
  }
  int ListFolder(const std::string& folder, std::vector<Entry>& entries) override {
    return real_->ListFolder(folder, entries);
  }
  bool IsDirectory(const std::string& path) override { return real_->IsDirectory(path); }
  void Wait(int milliseconds) override { waits.push_back(milliseconds); }

 private:
  std::shared_ptr<IFileDeletionSystem> real_ = LocalFileDeletionSystem();
};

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
    action_->SetFileSystem(fileSystem_);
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
  std::shared_ptr<TFailingFileSystem> fileSystem_ = std::make_shared<TFailingFileSystem>();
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
  fileSystem_->lockedFiles = {"b.txt"};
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

TEST_F(FileSetDeleteTest, AFolderWithoutPurgingFailsAsAFile) {
  fs::create_directories(folder_ / "tree");
  folder_.Write("tree/one.txt", "1");
  List("tree");
  EXPECT_FALSE(Run(*action_));
  EXPECT_EQ(context_->Messages().back().rfind("Error: Delete failed (", 0), 0u);
  EXPECT_TRUE(Exists("tree/one.txt"));
}

TEST(TreeDeletion, RetriesAFolderOnceAfterAWarning) {
  testing::TempFolder folder;
  fs::create_directories(folder / "tree/sub");
  folder.Write("tree/sub/x.txt", "x");
  TFailingFileSystem fileSystem;
  std::vector<std::string> log;
  TTreeDeleter deleter(fileSystem, [&](const std::string& text, TStatusTag tag) {
    log.push_back(std::to_string(static_cast<int>(tag)) + " " + text);
  });
  int64_t count = 0;
  fileSystem.failingFolderRemovals = 1;
  ASSERT_TRUE(deleter.DelTree(folder / "tree/*", false, count, true, true));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(fileSystem.waits, (std::vector<int>{100, 1000}));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], std::to_string(static_cast<int>(TStatusTag::Warning)) + " " +
                        std::system_category().message(EBUSY) + " : Retrying...");

  fs::create_directories(folder / "tree/sub2");
  folder.Write("tree/sub2/y.txt", "y");
  fileSystem.failingFolderRemovals = 2;
  EXPECT_FALSE(deleter.DelTree(folder / "tree/*.*", false, count, false, true));
  EXPECT_EQ(deleter.LastErrorText(), std::system_category().message(EBUSY));
  // Nothing to delete is no failure.
  EXPECT_TRUE(deleter.DelTree(folder / "missing/*", false, count, false, true));
}

TEST(TreeDeletion, RefusesTheRootFolder) {
  for (const char* root : {"/", "//", "/.", "/..", "\\"}) EXPECT_TRUE(IsRootFolder(root)) << root;
  for (const char* other : {"/tmp", "", "tmp", "/tmp/.."}) {
    EXPECT_EQ(IsRootFolder(other), std::string(other) == "/tmp/..") << other;
  }
  TFailingFileSystem fileSystem;
  TTreeDeleter deleter(fileSystem, [](const std::string&, TStatusTag) {});
  int64_t count = 0;
  for (const char* pattern : {"/*", "/*.*", "//*", "/tmp/../*", "\\*"}) {
    EXPECT_FALSE(deleter.DelTree(pattern, false, count, false, false)) << pattern;
  }
  EXPECT_FALSE(deleter.RemoveDirectory("/"));
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace quillon
