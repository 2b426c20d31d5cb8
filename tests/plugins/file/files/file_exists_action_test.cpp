// If File/Folder Exists: every mode over a file, a folder and a mask, found and missing; the
// last of several matches; and a file set whose files are gone.
#include "plugins/file/files/file_exists_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "core/base/variant.h"
#include "core/variables/filesets/fileset_test_tree.h"
#include "file_action_fixture.h"

namespace quillon {
namespace {

enum class Kind { File, Folder, Mask };

class FileExistsTest : public testing::FileActionTest {
 protected:
  std::shared_ptr<TFileExistsAction> Exists(const std::string& text, TFileExistsMode mode) {
    auto action = MakeAction<TFileExistsAction>();
    action->FileOrDirectory = text;
    action->ExistsMode = mode;
    action->Variable = "OUT";
    return action;
  }
  static std::string Tagged(TStatusTag tag, const std::string& text) {
    return TFakeActionContext::Line(tag, text);
  }
};

class ExistsTable : public FileExistsTest,
                    public ::testing::WithParamInterface<std::tuple<TFileExistsMode, Kind, bool>> {};

TEST_P(ExistsTable, AnswersTagsAndStores) {
  const auto [mode, kind, present] = GetParam();
  std::string text;
  std::string foundLine;
  switch (kind) {
    case Kind::File:
      text = folder_ / "a.txt";
      if (present) Put("a.txt", "a");
      foundLine = "Found file \"" + text + "\"";
      break;
    case Kind::Folder:
      text = folder_ / "dir";
      if (present) MakeFolder("dir");
      foundLine = "Found directory \"" + text + "\"";
      break;
    case Kind::Mask:
      text = folder_ / "*.log";
      if (present) Put("x.log", "x");
      foundLine = "Found a match (x.log) for the File Spec (" + text + ")";
      break;
  }
  auto action = Exists(text, mode);
  const bool expected = mode == feFailIfExists ? !present : mode == feFailIfMissing ? present : true;
  EXPECT_EQ(Run(*action), expected) << Log();
  const TStatusTag tag = action->TagFor(present);
  EXPECT_EQ(tag, mode == feIgnore          ? TStatusTag::Information
                 : (mode == feFailIfExists) == present ? TStatusTag::Error
                                                       : TStatusTag::Success);
  EXPECT_EQ(Lines().back(), Tagged(tag, present ? foundLine : "No match found for File Spec (" + text + ")"));
  EXPECT_EQ(Lines().front(), kind == Kind::Folder && present ? "Information: Treating [" + text + "] as a directory."
                                                             : "Information: Treating [" + text + "] as a file.");
  EXPECT_EQ(Variable("OUT"), TVariant(present).ToString());
}

INSTANTIATE_TEST_SUITE_P(Modes, ExistsTable,
                         ::testing::Combine(::testing::Values(feFailIfExists, feFailIfMissing, feIgnore),
                                            ::testing::Values(Kind::File, Kind::Folder, Kind::Mask),
                                            ::testing::Bool()));

TEST_F(FileExistsTest, SeveralMatchesNameTheLastInSortedOrder) {
  for (const char* name : {"b.log", "c.log", "a.log"}) Put(name, "x");
  ASSERT_TRUE(Run(*Exists(folder_ / "*.log", feFailIfMissing)));
  EXPECT_EQ(Lines().back(), "Success: Found a match (c.log) for the File Spec (" + folder_ / "*.log" + ")");
}

TEST_F(FileExistsTest, ATrailingDelimiterOnNoFolderIsSearchedWithout) {
  Put("name", "x");
  // A file, not a folder: the text with its "/" names nothing, without it the file.
  ASSERT_TRUE(Run(*Exists(folder_ / "name/", feFailIfMissing))) << Log();
  EXPECT_EQ(Lines().back(), "Success: Found a match (name) for the File Spec (" + folder_ / "name/" + ")");
}

TEST_F(FileExistsTest, AFileSetWhoseFilesAreGoneHasNoMatch) {
  testing::FileSetContainer container;
  auto set = testing::NewFileSet(folder_.Path());
  set->Set_Name("Logs");
  objects_->objects.push_back(set);
  Put("a.log", "a");
  testing::AddPattern(*set->GetPatternList(), "*.log");
  set->RefreshFileSet(nullptr);
  auto action = Exists("", feFailIfMissing);
  action->UseFileSpec = false;
  action->FileSet = "Logs";
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Lines().front(), "Information: File Exists : " + folder_ / "a.log");
  EXPECT_EQ(Lines().back(), "Success: Found files from FileSet (Logs)");

  std::filesystem::remove(folder_ / "a.log");
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines(), std::vector<std::string>{"Error: No match found for files from the FileSet (Logs)"});
  EXPECT_EQ(Variable("OUT"), TVariant(false).ToString());
  EXPECT_EQ(objects_->acquired, objects_->released);

  action->FileSet = "Nope";
  EXPECT_FALSE(Run(*action));
  EXPECT_EQ(Lines(), std::vector<std::string>{"Error: Could not find FileSet: Nope"});
}

TEST(FileExistsDescription, SaysWhatIsChecked) {
  TFileExistsAction action;
  action.FileOrDirectory = "/a";
  EXPECT_EQ(action.GetFormattedDescription(), "Check If [ /a ] Exists");
  action.SetFailIfExists(true);
  EXPECT_EQ(action.GetFormattedDescription(), "Fail If [ /a ] Exists");
  action.UseFileSpec = false;
  action.FileSet = "S";
  EXPECT_EQ(action.GetFormattedDescription(), "Fail If Any File in [ S ] Exists");
}

}  // namespace
}  // namespace quillon
