// Move Directory and Rename File or Directory: the refused folder names, a file moved by its
// new name, and nothing ever put in place of an existing folder.
#include "plugins/file/files/rename_actions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/errno_text.h"
#include "file_action_fixture.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

struct RenameCase {
  const char* name;
  bool renameDir;
  const char* source;   // below the folder
  const char* newName;  // "{F}" stands for the folder
  bool overwrite;
  bool result;
  const char* lastLine;  // "{F}" stands for the folder
  const char* present;   // below the folder afterwards
  const char* gone;
};

class RenameTable : public testing::FileActionTest, public ::testing::WithParamInterface<RenameCase> {
 protected:
  std::string Fill(std::string text) const {
    for (size_t at; (at = text.find("{F}")) != std::string::npos;) text.replace(at, 3, folder_.Path());
    return text;
  }
};

TEST_P(RenameTable, RenamesOrRefuses) {
  const RenameCase& c = GetParam();
  Put("dir/inside.txt", "i");
  Put("a.txt", "a");
  Put("b.txt", "b");
  MakeFolder("sub");
  MakeFolder("empty");
  auto action = MakeAction<TRenameDirAction>();
  action->RenameDir = c.renameDir;
  (c.renameDir ? action->SourceDirectory : action->SourceFile) = folder_ / c.source;
  action->NewDirName = Fill(c.newName);
  action->OverWriteExisting = c.overwrite;
  EXPECT_EQ(Run(*action), c.result) << Log();
  EXPECT_EQ(Lines().back(), Fill(c.lastLine));
  EXPECT_TRUE(Exists(c.present)) << c.present;
  if (*c.gone) EXPECT_FALSE(Exists(c.gone)) << c.gone;
}

constexpr const char* kIllegal = "Error: Make sure new name does not contain path or drive information";

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameTable,
    ::testing::Values(
        RenameCase{"Folder", true, "dir", "renamed", false, true,
                   "Success: Directory \"{F}/dir\" renamed to \"renamed\"", "renamed/inside.txt", "dir"},
        RenameCase{"FolderSlash", true, "dir", "x/y", false, false, kIllegal, "dir", ""},
        RenameCase{"FolderColon", true, "dir", "a:b", false, false, kIllegal, "dir", ""},
        RenameCase{"FolderBackslash", true, "dir", "a\\b", false, false, kIllegal, "dir", ""},
        RenameCase{"FolderOntoEmptyFolder", true, "dir", "empty", false, false, "Error: File exists", "dir/inside.txt",
                   ""},
        RenameCase{"FileIntoFolder", false, "a.txt", "{F}/sub/c.txt", false, true,
                   "Success: File \"{F}/a.txt\" renamed to \"{F}/sub/c.txt\"", "sub/c.txt", "a.txt"},
        RenameCase{"FileBesideItself", false, "a.txt", "c.txt", false, true,
                   "Success: File \"{F}/a.txt\" renamed to \"c.txt\"", "c.txt", "a.txt"},
        RenameCase{"FileOntoFile", false, "a.txt", "b.txt", false, false, "Error: File exists", "a.txt", ""},
        RenameCase{"FileOverFile", false, "a.txt", "b.txt", true, true,
                   "Success: File \"{F}/a.txt\" renamed to \"b.txt\"", "b.txt", "a.txt"},
        RenameCase{"MissingFolder", true, "none", "x", false, false, "Error: Directory \"{F}/none\" doesn't exist",
                   "dir", ""},
        RenameCase{"MissingFile", false, "none.txt", "x", false, false, "Error: File \"{F}/none.txt\" doesn't exist",
                   "a.txt", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenameTable, AFileOverwritingTakesTheOtherFilesPlace) {
  Put("a.txt", "new");
  Put("b.txt", "old");
  auto action = MakeAction<TRenameDirAction>();
  action->RenameDir = false;
  action->SourceFile = folder_ / "a.txt";
  action->NewDirName = "b.txt";
  action->OverWriteExisting = true;
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(testing::TempFolder::Read(folder_ / "b.txt"), "new");
}

class MoveDirectoryTest : public testing::FileActionTest {};

TEST_F(MoveDirectoryTest, MovesAFolderAndNeverReplacesOne) {
  Put("dir/a.txt", "a");
  MakeFolder("taken");
  auto action = MakeAction<TKWMoveDirectoryAction>();
  action->Directory = folder_ / "dir";
  action->DestinationDirectory = folder_ / "taken";
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "Error: Error moving Directory : " + folder_ / "dir" + " to : " + folder_ / "taken",
                         "Error: Error : " + ErrnoText(EEXIST)}));
  EXPECT_TRUE(fs::is_empty(folder_ / "taken"));

  action->DestinationDirectory = folder_ / "moved";
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Lines().back(), "Success: Directory : " + folder_ / "dir" + " moved to : " + folder_ / "moved");
  EXPECT_TRUE(Exists("moved/a.txt"));
}

TEST_F(MoveDirectoryTest, AcrossFileSystemsFailsWithTheSystemsReason) {
  Put("dir/a.txt", "a");
  files_.Fail(testing::TFaultyFileSystem::TCall::Move, "elsewhere", EXDEV);
  auto action = MakeAction<TKWMoveDirectoryAction>();
  action->Directory = folder_ / "dir";
  action->DestinationDirectory = folder_ / "elsewhere";
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines().back(), "Error: Error : " + ErrnoText(EXDEV));
  EXPECT_TRUE(Exists("dir/a.txt"));
}

}  // namespace
}  // namespace quillon
