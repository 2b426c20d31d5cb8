#include "forms/file_selection_list.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/string_list.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

TStringList Lines(std::initializer_list<const char*> lines) {
  TStringList list;
  for (const char* line : lines) list.Add(line);
  return list;
}

constexpr const char* kFolder = R"("FOLDER","","C:\Data","","NO","\","NO")";
constexpr const char* kFile = R"("FILE","1KB","/srv/é.txt","","NO","\docs","NO")";

TEST(FileSelectionList, ABadThirdLineLeavesTheListEmptyAndIsNamed) {
  try {
    TFileSelectionList list(Lines({kFolder, kFile, R"("FILE","","x")", kFile}));
    FAIL();
  } catch (const EFileSelectionError& error) {
    EXPECT_EQ(error.Message(), R"(Invalid data, expecting 7 strings: ""FILE","","x"")");
  }
}

TEST(FileSelectionList, EntriesAreFoundByIdentityAndDestinationWithCase) {
  TFileSelectionList list(Lines({"", kFolder, kFile}));
  ASSERT_EQ(list.GetSelectionCount(), 3);
  EXPECT_TRUE(list.DoesSelectionExist("C:\\Data <*.*>", "\\"));
  EXPECT_EQ(list.FindSelection("C:\\Data <*.*>", "\\"), &list.GetSelectionAtIndex(1));
  EXPECT_EQ(list.GetSelectionAtIndex(1).GetStoredPattern(), "");
  EXPECT_FALSE(list.DoesSelectionExist("c:\\data <*.*>", "\\"));
  EXPECT_FALSE(list.DoesSelectionExist("C:\\Data <*.*>", "\\Data"));
  // The empty selection has an empty path, yet an empty identity is never found.
  EXPECT_FALSE(list.DoesSelectionExist("", "\\"));
  EXPECT_EQ(list.GetSelectionAtIndex(0).GetPath(), "");
  TStringList expanded;
  list.GetSelectionAtIndex(0).ProcessSelection(expanded);
  EXPECT_EQ(expanded.Count(), 0);

  list.DeleteSelection("C:\\Data <*.*>", "\\");
  EXPECT_EQ(list.GetSelectionCount(), 2);
  EXPECT_EQ(list.GetSelectionAtIndex(1).GetPath(), "/srv/é.txt");
  EXPECT_THROW(list.GetSelectionAtIndex(2), EFileSelectionError);
  try {
    list.GetSelectionAtIndex(-1);
  } catch (const EFileSelectionError& error) {
    EXPECT_EQ(error.Message(), "Index out of bounds");
  }
}

TEST(FileSelectionList, AListFileIsUtf16WithAMarkAndReadsBackEqual) {
  testing::TempFolder folder;
  TFileSelectionList list(Lines({kFolder, "", kFile}));
  const std::string file = folder / "list.sel";
  list.SaveSelectionsToFile(file);
  const std::string bytes = testing::TempFolder::Read(file);
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x0D\x00\x0A\x00", 4));

  auto read = TFileSelectionList::FromFile(file);
  TStringList written, reread;
  list.SaveSelections(written);
  read->SaveSelections(reread);
  EXPECT_EQ(reread.Text(), written.Text());
  EXPECT_EQ(read->GetSelectionCount(), 3);
  EXPECT_EQ(written[0], R"("FOLDER","","C:\Data","*.*","NO","\","NO")");
}

TEST(FileSelectionList, AFileWithoutAMarkIsAnsiText) {
  testing::TempFolder folder;
  const std::string file = folder.Write("ansi.sel", "\"FILE\",\"\",\"/srv/caf\xE9\",\"\",\"NO\",\"\\\",\"NO\"\r\n");
  auto read = TFileSelectionList::FromFile(file);
  ASSERT_EQ(read->GetSelectionCount(), 1);
  EXPECT_EQ(read->GetSelectionAtIndex(0).GetPath(), "/srv/café");
  EXPECT_THROW(TFileSelectionList::FromFile(folder / "missing.sel"), Exception);
}

TEST(FileSelectionList, AClonesEntriesCarryTheNormalisedPatterns) {
  TFileSelectionList list(Lines({kFolder}));
  auto copy = list.Clone();
  ASSERT_EQ(copy->GetSelectionCount(), 1);
  EXPECT_EQ(copy->GetSelectionAtIndex(0).GetStoredPattern(), "*.*");
  TFileSelection& added = list.AddSelection("");
  added.SetPath("/srv/new");
  EXPECT_EQ(list.GetSelectionAtIndex(1).GetPath(), "/srv/new");
  EXPECT_EQ(copy->GetSelectionCount(), 1);
}

}  // namespace
}  // namespace quillon
