// The Folder Iterator: folders before their subfolders, links listed but never entered, hidden
// and system folders left out unless asked for, and a stop in the middle of a deep search.
#include "plugins/file/iterators/folder_iterator_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/filesystem/linux_file_system.h"
#include "plugins/file/file_action_fixture.h"

namespace quillon {
namespace {

using Items = std::vector<std::string>;

// Calls back on the listing of a chosen folder, as another thread's stop would arrive then.
class TWatchedFileSystem : public TLinuxFileSystem {
 public:
  std::function<void(const std::string& folder)> OnList;
  int ListFolder(const std::string& folder, std::vector<TFileEntry>& entries, TListDetail detail,
                 const TNameFilter& keep) override {
    if (OnList) OnList(folder);
    return TLinuxFileSystem::ListFolder(folder, entries, detail, keep);
  }
};

class FolderIteratorTest : public filetest::FileActionTest {
 protected:
  void SetUp() override {
    FileActionTest::SetUp();
    Define("DIR", TVariableType::btString, "");
    for (const char* name : {"t/b/x/deep/f", "t/a/f", "t/.hidden/f", "t/flagged/f"}) Put(name);
    std::filesystem::create_directory_symlink(In("t/a"), In("t/link"));
  }
  std::shared_ptr<TFolderIterator> Loop() {
    auto loop = Make<TFolderIterator>();
    loop->SetVariableName("DIR");
    loop->SetStartingFolder(In("t"));
    return loop;
  }
  Items Passes(const std::shared_ptr<TFolderIterator>& loop) {
    loop->RemoveChildren();  // the steps of an earlier run recorded into its own list
    Items seen;
    Step("body", loop)->OnRun = [&] { seen.push_back(Value("DIR")); };
    Drive(loop);
    return seen;
  }
  std::string In(const std::string& name) { return folder_ / name; }
};

TEST_F(FolderIteratorTest, RecursionListsEachFolderBeforeItsSubfoldersAndNeverEntersALink) {
  ASSERT_EQ(LocalFileSystem().SetAttributes(In("t/flagged"), file_attributes::kHidden), 0);
  auto loop = Loop();
  loop->SetRecurse(true);
  EXPECT_EQ(Passes(loop), (Items{In("t/a"), In("t/b"), In("t/b/x"), In("t/b/x/deep"), In("t/link")})) << Log();
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Searching for Folders..."));
}

TEST_F(FolderIteratorTest, HiddenAndSystemFoldersOnlyWhenAsked) {
  ASSERT_EQ(LocalFileSystem().SetAttributes(In("t/flagged"), file_attributes::kSystem), 0);
  auto loop = Loop();
  loop->SetIncludeFolderPath(false);
  EXPECT_EQ(Passes(loop), (Items{"a", "b", "link"}));
  loop->SetIncludeHiddenSystem(true);
  EXPECT_EQ(Passes(loop), (Items{".hidden", "a", "b", "flagged", "link"}));
}

TEST_F(FolderIteratorTest, AStopDuringADeepSearchEndsTheLoop) {
  TWatchedFileSystem watched;
  auto loop = Loop();
  loop->SetRecurse(true);
  loop->SetFileSystem(watched);
  watched.OnList = [&](const std::string& folder) {
    if (folder == In("t/b/x")) loop->StopSignalled();
  };
  Step("body", loop);
  EXPECT_EQ(Drive(loop).front(), "Folder Iterator [ " + In("t") + " ]!");
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Stopping folder search.")) << Log();
}

TEST_F(FolderIteratorTest, SettersKeepRecursionAndThePathTogether) {
  TFolderIterator loop;
  loop.SetIncludeFolderPath(false);
  loop.SetRecurse(true);
  EXPECT_TRUE(loop.GetIncludeFolderPath());
  loop.SetIncludeFolderPath(false);
  EXPECT_FALSE(loop.GetRecurse());
}

}  // namespace
}  // namespace quillon
