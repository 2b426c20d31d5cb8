// Every remover of the package given a link in each way it may be written ("lnk/", "lnk/.",
// "./lnk/", with "\" too, a link to a link, a link to the root): the link is removed or refused,
// and what it leads to is never touched. The root is a stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_action_fixture.h"
#include "platform/filesystem/root_stand_in.h"
#include "plugins/file/files/delete_files_action.h"
#include "plugins/file/files/directory_actions.h"
#include "plugins/file/files/rename_actions.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

struct LinkSpelling {
  const char* spelling;  // below the folder
  const char* link;      // the link it names
};

// lnk leads to a folder outside, lnk2 to lnk, rootlink to the stand-in root.
class LinkSpellingsTest : public testing::FileActionTest, public ::testing::WithParamInterface<LinkSpelling> {
 protected:
  void SetUp() override {
    FileActionTest::SetUp();
    fs::create_directories(outside_ / "sub");
    outside_.Write("precious.txt", "p");
    outside_.Write("sub/inner.txt", "i");
    fs::create_directory_symlink(outside_.Path(), folder_ / "lnk");
    fs::create_symlink(folder_ / "lnk", folder_ / "lnk2");
    fs::create_directory_symlink(root_.Path(), folder_ / "rootlink");
  }
  std::string Given() const { return folder_.Path() + "/" + GetParam().spelling; }
  std::string Native() const { return file_paths::Native(Given()); }
  bool IsLink(const std::string& name) const { return fs::is_symlink(fs::symlink_status(folder_ / name)); }
  // Nothing a link leads to was touched, and every link other than the one named stays.
  void ExpectUntouched(bool namedStays) const {
    EXPECT_TRUE(fs::exists(outside_ / "precious.txt"));
    EXPECT_TRUE(fs::exists(outside_ / "sub/inner.txt"));
    EXPECT_TRUE(root_.Intact());
    for (const char* name : {"lnk", "lnk2", "rootlink"}) {
      if (name != std::string(GetParam().link) || namedStays) EXPECT_TRUE(IsLink(name)) << name;
    }
  }

  testing::RootStandIn root_;
  testing::TempFolder outside_;
};

TEST_P(LinkSpellingsTest, DeleteDirectoryRemovesTheLinkItself) {
  auto action = MakeAction<TDeleteDirectoryAction>();
  action->FileOrDirectory = Given();
  action->DeleteTree = true;
  action->DeleteReadOnly = true;
  action->LogDeletedFiles = true;
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Lines(), std::vector<std::string>{"Success: Directory deleted: " + Native()});
  EXPECT_FALSE(Exists(GetParam().link));
  ExpectUntouched(false);
}

TEST_P(LinkSpellingsTest, CleanDirectoryRefusesTheLink) {
  auto action = MakeAction<TCleanDirectoryAction>();
  action->Directory = Given();
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Information: Cleaning directory : " + Native(),
                                               "Error: Unable to clean directory : " + Native(),
                                               "Error: " + Native() + " is a symbolic link, not a directory"}));
  ExpectUntouched(true);
}

// A link to a folder is a folder to a file search, and no folder is a file to delete.
TEST_P(LinkSpellingsTest, DeleteFilesDeletesNothing) {
  auto action = MakeAction<TDeleteFilesAction>();
  action->FileSpec = Given();
  action->DeleteReadOnly = true;
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines().back(), "Error: Failing because 0 files deleted.");
  ExpectUntouched(true);
}

TEST_P(LinkSpellingsTest, MoveDirectoryMovesTheLinkItself) {
  auto action = MakeAction<TKWMoveDirectoryAction>();
  action->Directory = Given();
  action->DestinationDirectory = folder_ / "moved";
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Lines(), std::vector<std::string>{"Success: Directory : " + Native() + " moved to : " + folder_ / "moved"});
  EXPECT_FALSE(Exists(GetParam().link));
  EXPECT_TRUE(IsLink("moved"));
  ExpectUntouched(false);
}

INSTANTIATE_TEST_SUITE_P(Spellings, LinkSpellingsTest,
                         ::testing::Values(LinkSpelling{"lnk", "lnk"}, LinkSpelling{"lnk/", "lnk"},
                                           LinkSpelling{"lnk//", "lnk"}, LinkSpelling{"lnk/.", "lnk"},
                                           LinkSpelling{"./lnk/", "lnk"}, LinkSpelling{"lnk\\", "lnk"},
                                           LinkSpelling{".\\lnk\\.\\", "lnk"}, LinkSpelling{"lnk2", "lnk2"},
                                           LinkSpelling{"lnk2/", "lnk2"}, LinkSpelling{"lnk2/.", "lnk2"},
                                           LinkSpelling{"rootlink", "rootlink"}, LinkSpelling{"rootlink/", "rootlink"},
                                           LinkSpelling{"rootlink//", "rootlink"},
                                           LinkSpelling{"rootlink/.", "rootlink"}));

}  // namespace
}  // namespace quillon
