/*
 * Checks a single selection: how it is read from and written to a line of seven quoted strings,
 * and how it expands into file paths. The constructor fills the fields or throws, and AsString
 * writes them back, changing the stored pattern as it does so. ProcessFolder walks a folder and
 * appends the matching files to the caller's list; ProcessSelection appends one file, or what the
 * walk of its folder finds. The walk tests share a small tree with mixed case, hidden names and
 * links, and compare results in exact order.
 */
#include "forms/file_selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "core/utils/regular_expression.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

struct LineCase {
  const char* line;
  // When false, the line alone counts and the values after this one are not looked at.
  bool valid;
  bool isFolder, recurse, isRegExpr;
  const char* path;
  const char* pattern;  // as stored
  const char* destination;
};

class SelectionLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(SelectionLines, ReadAsSevenFieldsOrRefused) {
  const LineCase& c = GetParam();
  if (!c.valid) {
    try {
      TFileSelection selection{std::string_view(c.line)};
      FAIL() << "read: " << c.line;
    } catch (const EFileSelectionError& error) {
      // The message repeats the whole line, so a user can tell which one was refused.
      EXPECT_EQ(error.Message(), std::string("Invalid data, expecting 7 strings: \"") + c.line + "\"");
    }
    return;
  }
  const TFileSelection selection{std::string_view(c.line)};
  EXPECT_EQ(selection.GetIsFolder(), c.isFolder);
  EXPECT_EQ(selection.GetRecurse(), c.recurse);
  EXPECT_EQ(selection.GetIsRegExpr(), c.isRegExpr);
  EXPECT_EQ(selection.GetPath(), c.path);
  EXPECT_EQ(selection.GetStoredPattern(), c.pattern);
  EXPECT_EQ(selection.GetDestination(), c.destination);
}

// "folder" in small letters is read as a file, while "yes" still sets its flag. An empty line
// gives a file selection with "\" as destination, but an empty destination written out stays
// empty. Six or eight strings are refused, and so are seven without quotes.
INSTANTIATE_TEST_SUITE_P(
    Lines, SelectionLines,
    ::testing::Values(
        LineCase{R"("FOLDER","","C:\Src","*.pas","YES","\Src","NO")", true, true, true, false, R"(C:\Src)", "*.pas",
                 R"(\Src)"},
        // The kind is compared with case, YES without.
        LineCase{R"("folder","","C:\X","","no","\","yes")", true, false, false, true, R"(C:\X)", "", "\\"},
        LineCase{R"("FILE","3KB","/srv/a b.txt","","NO","","NO")", true, false, false, false, "/srv/a b.txt", "", ""},
        LineCase{R"("FILE","","/srv/a""b","","NO","\","NO")", true, false, false, false, "/srv/a\"b", "", "\\"},
        LineCase{"", true, false, false, false, "", "", "\\"},
        LineCase{R"("FOLDER","","C:\X","","NO","\")", false, false, false, false, "", "", ""},
        LineCase{R"("FOLDER","","C:\X","","NO","\","NO","extra")", false, false, false, false, "", "", ""},
        LineCase{R"(FOLDER,,C:\My Dir,,NO,\,NO)", false, false, false, false, "", "", ""}));

TEST(FileSelection, WritingNormalisesThePattern) {
  TFileSelection folder;
  folder.SetIsFolder(true);
  folder.SetPath("C:\\Data");
  EXPECT_EQ(folder.GetSelection(), "C:\\Data <*.*>");
  EXPECT_EQ(folder.GetStoredPattern(), "");  // reading the identity changes nothing
  // AsString changes the object it writes: the empty pattern of a folder becomes "*.*" and stays
  // so. A test or caller that needs the pattern as read has to fetch it first.
  EXPECT_EQ(folder.AsString(), R"("FOLDER","","C:\Data","*.*","NO","\","NO")");
  EXPECT_EQ(folder.GetStoredPattern(), "*.*");

  TFileSelection file;
  file.SetPath("C:\\Src\\readme.txt");
  file.SetSize("3KB");
  // A pattern means nothing for a file, so the write leaves it out and clears the stored one as
  // well.
  file.SetRegExprPattern("*.txt");
  EXPECT_EQ(file.GetSelection(), "C:\\Src\\readme.txt");
  EXPECT_EQ(file.AsString(), R"("FILE","3KB","C:\Src\readme.txt","","NO","\","NO")");
  EXPECT_EQ(file.GetStoredPattern(), "");
}

TEST(FileSelection, AQuoteInAFieldIsWrittenDoubledAndReadBackAsOne) {
  TFileSelection folder;
  folder.SetIsFolder(true);
  // The quote, comma and blank together look like the end of a field. Doubling the quotes keeps
  // the reader from splitting the path there.
  folder.SetPath("/srv/\"a\", b");
  folder.SetRegExprPattern("x\"\"y");
  const std::string line = folder.AsString();
  // Each quote is doubled by itself, so the two in the pattern become four.
  EXPECT_EQ(line, R"("FOLDER","","/srv/""a"", b","x""""y","NO","\","NO")");
  // With round brackets this would declare a function with a parameter called line. The braces
  // make it an object.
  const TFileSelection read{std::string_view(line)};
  EXPECT_EQ(read.GetPath(), folder.GetPath());
  EXPECT_EQ(read.GetStoredPattern(), folder.GetStoredPattern());
}

class FolderWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folders have to exist before the files are written into them. "a" itself is made on the
    // way to "a/deep".
    for (const char* sub : {"b", "B2", "a/deep", ".hidden"}) std::filesystem::create_directories(root / sub);
    for (const char* file : {"a.TXT", "b.txt.bak", "Zed.txt", "alpha.txt", ".secret.txt", "a/one.txt",
                             "a/deep/two.txt", "B2/three.txt", "b/four.txt", ".hidden/five.txt"}) {
      root.Write(file, "x");
    }
    // A link back to the root and a link to a file.
    std::filesystem::create_directory_symlink(root.Path(), root / "a/loop");
    // A link to a file is listed like a file, under its own name, while a link to a folder is not
    // entered.
    std::filesystem::create_symlink(root / "Zed.txt", root / "b/zed-link.txt");
  }
  // Gives the paths found relative to the root, cutting off the root and the slash after it, so
  // that expected values do not depend on where the temporary folder lies.
  std::vector<std::string> Walk(const std::string& pattern, bool recurse, bool regExpr, bool hidden) {
    TStringList found;
    TFileSelection::ProcessFolder(found, root.Path(), pattern, recurse, regExpr, hidden);
    std::vector<std::string> names;
    for (int i = 0; i < found.Count(); ++i) names.push_back(found[i].substr(root.Path().size() + 1));
    return names;
  }
  testing::TempFolder root;
};

TEST_F(FolderWalk, ARegularExpressionIsTestedOnTheNameInAnyCase) {
  // "b.txt.bak" fails because the expression is tied to the end of the name, and ".secret.txt"
  // because hidden files are off. The order ignores case too: by byte value "Zed.txt" would come
  // first.
  EXPECT_EQ(Walk("\\.txt$", false, true, false), (std::vector<std::string>{"a.TXT", "alpha.txt", "Zed.txt"}));
}

TEST_F(FolderWalk, TheWalkGoesDepthFirstInOneOrderAndNeverThroughALink) {
  // A mask takes letters as the file system compares them: "*.txt" is not "a.TXT".
  const std::vector<std::string> expected = {"alpha.txt", "Zed.txt", "a/one.txt", "a/deep/two.txt",
                                             "b/four.txt", "b/zed-link.txt", "B2/three.txt"};
  // A folder's own files come before those of its subfolders, and both are sorted without regard
  // to case: "b" comes before "B2". Nothing appears under "a/loop", though it leads back to the
  // root.
  EXPECT_EQ(Walk("*.txt", true, false, false), expected);
  EXPECT_EQ(Walk("*.txt", true, false, false), expected);  // every run the same
  const std::vector<std::string> withHidden = Walk("*.txt", true, false, true);
  // The flag lets in hidden files and also the files of hidden folders, as the next check shows.
  EXPECT_EQ(withHidden.front(), ".secret.txt");
  EXPECT_NE(std::find(withHidden.begin(), withHidden.end(), ".hidden/five.txt"), withHidden.end());
}

TEST_F(FolderWalk, MissingFoldersGiveNothingAndABadExpressionFailsOnlyWhenTested) {
  TStringList found;
  TFileSelection::ProcessFolder(found, root / "missing", "*.*", true, false, true);
  std::filesystem::create_directory(root / "empty");
  // The expression is not valid, but with no file to test it on it is never tried, so nothing is
  // thrown.
  TFileSelection::ProcessFolder(found, root / "empty", "([", false, true, true);
  EXPECT_EQ(found.Count(), 0);
  // The folder "b" holds files, so here the same expression has to be tried and fails.
  EXPECT_THROW(TFileSelection::ProcessFolder(found, root / "b", "([", false, true, true), ERegularExpressionError);
}

TEST_F(FolderWalk, AFileSelectionStandsForItsFileWhenItExists) {
  TStringList found;
  TFileSelection file;
  // The path goes into the list as given: the link is not replaced by the file it points to.
  file.SetPath(root / "b/zed-link.txt");
  file.ProcessSelection(found);
  // A file that does not exist adds nothing and raises no error.
  file.SetPath(root / "nothing.txt");
  file.ProcessSelection(found);
  // Read from a line with "YES" for recurse, so the walk also goes down into "a/deep".
  TFileSelection folder{std::string_view("\"FOLDER\",\"\",\"" + (root / "a") + "\",\"*.txt\",\"YES\",\"\\\",\"NO\"")};
  folder.ProcessSelection(found);
  // The three calls append to one list, so the file comes first and the folder's files follow in
  // walk order.
  ASSERT_EQ(found.Count(), 3);
  EXPECT_EQ(found[0], root / "b/zed-link.txt");
  EXPECT_EQ(found[1], root / "a/one.txt");
  EXPECT_EQ(found[2], root / "a/deep/two.txt");
}

}  // namespace
}  // namespace quillon
