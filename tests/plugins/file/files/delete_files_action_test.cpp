// Delete File(s): the refusal of a pattern without a folder, read-only files with and
// without permission, dot files, and the count.
#include "plugins/file/files/delete_files_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "file_action_fixture.h"

namespace quillon {
namespace {

class DeleteFilesTest : public testing::FileActionTest {
 protected:
  std::shared_ptr<TDeleteFilesAction> Delete(const std::string& spec) {
    auto action = MakeAction<TDeleteFilesAction>();
    action->FileSpec = spec;
    return action;
  }
};

struct RefusedCase {
  const char* spec;
};

class RefusedPattern : public DeleteFilesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPattern, NeedsAFolderOtherThanTheRoot) {
  auto action = Delete(GetParam().spec);
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines(), (std::vector<std::string>{std::string("Error: Unable to delete files: ") + GetParam().spec,
                                               "Error: File spec must include a path",
                                               "Error: Failing because 0 files deleted."}));
}

INSTANTIATE_TEST_SUITE_P(Patterns, RefusedPattern,
                         ::testing::Values(RefusedCase{"a.txt"}, RefusedCase{"/x*"}));

TEST_F(DeleteFilesTest, ABackslashRootIsRefusedAsTheSlashOne) {
  auto action = Delete("\\x*");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines().at(1), "Error: File spec must include a path");
}

TEST_F(DeleteFilesTest, DeletesTheMatchesOfOneFolderDotFilesIncluded) {
  Put("a.txt", "a");
  Put(".hidden.txt", "h");
  Put("keep.log", "k");
  Put("sub/deep.txt", "d");
  auto action = Delete(folder_ / "*.txt");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_FALSE(Exists(".hidden.txt"));
  EXPECT_TRUE(Exists("keep.log"));
  EXPECT_TRUE(Exists("sub/deep.txt"));
  EXPECT_EQ(action->GetFilesAffected(), 2);
  EXPECT_EQ(Lines().front(), "Information: Deleting files matching filespec: " + folder_ / "*.txt");
  EXPECT_EQ(Lines().back(), "Success: 2 files deleted.");
}

TEST_F(DeleteFilesTest, OneFileIsCountedInTheSingular) {
  Put("a.txt", "a");
  ASSERT_TRUE(Run(*Delete(folder_ / "a.txt")));
  EXPECT_EQ(Lines().back(), "Success: 1 file deleted.");
}

TEST_F(DeleteFilesTest, AReadOnlyFileStopsTheDeletionUnlessAllowed) {
  Put("a.txt", "a");
  Put("b.txt", "b");
  Put("c.txt", "c");
  MakeReadOnly("b.txt");
  auto action = Delete(folder_ / "*.txt");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines().at(1), "Error: Error deleting file : " + folder_ / "b.txt");
  EXPECT_EQ(Lines().at(2), "Error: Error Reason: Permission denied");
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_TRUE(Exists("b.txt"));
  EXPECT_TRUE(Exists("c.txt"));

  action->DeleteReadOnly = true;
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_FALSE(Exists("b.txt"));
  EXPECT_EQ(Lines().back(), "Success: 2 files deleted.");
}

TEST_F(DeleteFilesTest, NoMatchFailsOnlyWhenAsked) {
  auto action = Delete(folder_ / "*.none");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines().back(), "Error: Failing because 0 files deleted.");
  action->FailIfNoFile = false;
  EXPECT_TRUE(Run(*action));
  EXPECT_EQ(Lines().back(), "Success: 0 files deleted.");
}

TEST_F(DeleteFilesTest, ABlankPatternEndsSilently) {
  auto action = Delete("   ");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Lines().empty());
  action->FailIfNoFile = false;
  EXPECT_TRUE(Run(*action));
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DeleteFilesTest, ALinkIsDeletedAndItsTargetKept) {
  testing::TempFolder outside;
  const std::string precious = outside.Write("precious.txt", "p");
  std::filesystem::create_symlink(precious, folder_ / "link.txt");
  std::filesystem::create_directory_symlink(outside.Path(), folder_ / "dir.txt");
  ASSERT_TRUE(Run(*Delete(folder_ / "*.txt"))) << Log();
  EXPECT_FALSE(Exists("link.txt"));
  EXPECT_TRUE(Exists("dir.txt"));  // a link to a folder is a folder: never matched
  EXPECT_TRUE(std::filesystem::exists(precious));
}

}  // namespace
}  // namespace quillon
