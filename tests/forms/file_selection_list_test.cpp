/*
 * Checks the list of file and folder selections: building it from text lines, finding and deleting
 * entries, cloning it, and saving it to a list file and reading it back. Each line holds one
 * selection as seven quoted strings. Writing fills in the empty pattern of a folder, so a saved or
 * cloned list can differ from the lines it came from. Text that would not survive in the list file
 * makes the save throw, with the old file left as it was. The round trip tests flatten lists into
 * plain strings and compare those.
 */
#include "forms/file_selection_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "core/utils/temp_folder.h"
#include "forms/awkward_names.h"

namespace quillon {
namespace {

TStringList Lines(std::initializer_list<const char*> lines) {
  TStringList list;
  for (const char* line : lines) list.Add(line);
  return list;
}

// The seven strings are kind, size, path, pattern, recurse, destination and whether the pattern is
// a regular expression. The pattern is left empty here so that the tests can see when it turns
// into "*.*".
constexpr const char* kFolder = R"("FOLDER","","C:\Data","","NO","\","NO")";
constexpr const char* kFile = R"("FILE","1KB","/srv/é.txt","","NO","\docs","NO")";

TEST(FileSelectionList, ABadThirdLineLeavesTheListEmptyAndIsNamed) {
  try {
    // Two good lines come first, so the error must come from the third. The constructor throws, so
    // no half-filled list is left for a caller to use.
    TFileSelectionList list(Lines({kFolder, kFile, R"("FILE","","x")", kFile}));
    // Reached only if the constructor did not throw.
    FAIL();
  } catch (const EFileSelectionError& error) {
    // The message puts quotes round the whole line, which has quotes of its own, so two stand
    // together at either end.
    EXPECT_EQ(error.Message(), R"(Invalid data, expecting 7 strings: ""FILE","","x"")");
  }
}

TEST(FileSelectionList, EntriesAreFoundByIdentityAndDestinationWithCase) {
  // An empty line is not skipped: it makes an empty selection at index 0, so the folder is at 1
  // and the file at 2.
  TFileSelectionList list(Lines({"", kFolder, kFile}));
  ASSERT_EQ(list.GetSelectionCount(), 3);
  // A folder is known by its path and its pattern in angle brackets, here with "*.*" shown for the
  // empty one. The destination has to match as well.
  EXPECT_TRUE(list.DoesSelectionExist("C:\\Data <*.*>", "\\"));
  EXPECT_EQ(list.FindSelection("C:\\Data <*.*>", "\\"), &list.GetSelectionAtIndex(1));
  // Finding the entry works out its identity but leaves the stored pattern empty.
  EXPECT_EQ(list.GetSelectionAtIndex(1).GetStoredPattern(), "");
  EXPECT_FALSE(list.DoesSelectionExist("c:\\data <*.*>", "\\"));
  EXPECT_FALSE(list.DoesSelectionExist("C:\\Data <*.*>", "\\Data"));
  // The empty selection has an empty path, yet an empty identity is never found.
  EXPECT_FALSE(list.DoesSelectionExist("", "\\"));
  EXPECT_EQ(list.GetSelectionAtIndex(0).GetPath(), "");
  TStringList expanded;
  list.GetSelectionAtIndex(0).ProcessSelection(expanded);
  EXPECT_EQ(expanded.Count(), 0);

  // The entries behind the deleted one move up: the file goes from index 2 to 1, and 2 is then out
  // of bounds.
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
  // Two bytes for the mark and four for one line end in UTF-16. With fewer, the count from the end
  // below could wrap round, as sizes are unsigned.
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // The length has to be given: without it the string would end at the first zero byte.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x0D\x00\x0A\x00", 4));

  auto read = TFileSelectionList::FromFile(file);
  TStringList written, reread;
  list.SaveSelections(written);
  read->SaveSelections(reread);
  // The list is written to lines after it was saved to the file, so both sides have the filled-in
  // pattern.
  EXPECT_EQ(reread.Text(), written.Text());
  EXPECT_EQ(read->GetSelectionCount(), 3);
  EXPECT_EQ(written[0], R"("FOLDER","","C:\Data","*.*","NO","\","NO")");
}

TEST(FileSelectionList, AFileWithoutAMarkIsAnsiText) {
  testing::TempFolder folder;
  // The single byte E9 is é in the Western ANSI code page. Without a mark the file is read as such
  // text, and the path comes back in UTF-8.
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
  // The clone has "*.*" where the line read had an empty pattern.
  EXPECT_EQ(copy->GetSelectionAtIndex(0).GetStoredPattern(), "*.*");
  // The reference is to the entry inside the list, so a path set afterwards shows up there. The
  // clone has its own entries and still counts one.
  TFileSelection& added = list.AddSelection("");
  added.SetPath("/srv/new");
  EXPECT_EQ(list.GetSelectionAtIndex(1).GetPath(), "/srv/new");
  EXPECT_EQ(copy->GetSelectionCount(), 1);
}

// Every field of every entry, to compare lists read back with the lists written.
std::vector<std::string> FieldsOf(const TFileSelectionList& list) {
  // Gives five strings for an entry: four text fields, then the kind and flags as words, such as
  // "folder recurse regexpr".
  std::vector<std::string> fields;
  for (int i = 0; i < list.GetSelectionCount(); ++i) {
    const TFileSelection& s = list.GetSelectionAtIndex(i);
    for (const std::string& field : {s.GetPath(), s.GetStoredPattern(), s.GetDestination(), s.GetSize()}) {
      fields.push_back(field);
    }
    fields.push_back(std::string(s.GetIsFolder() ? "folder" : "file") + (s.GetRecurse() ? " recurse" : "") +
                     (s.GetIsRegExpr() ? " regexpr" : ""));
  }
  return fields;
}

// A file and a folder selection carrying the name in every text field.
void AddSelectionsNamed(TFileSelectionList& list, const std::string& name) {
  TFileSelection& file = list.AddSelection("");
  file.SetPath("/srv/" + name);
  file.SetSize(name);
  file.SetDestination("\\" + name);
  TFileSelection& folder = list.AddSelection("");
  folder.SetPath("/srv/" + name);
  folder.SetIsFolder(true);
  folder.SetRecurse(true);
  folder.SetIsRegExpr(true);
  // A folder with an empty pattern would get "*.*" on writing. With one set, the fields taken
  // before saving can be compared with those read back.
  folder.SetRegExprPattern(name);
  folder.SetDestination("\\" + name);
}

class AwkwardNames : public ::testing::TestWithParam<std::string> {};

TEST_P(AwkwardNames, ComeBackUnchangedFromTheLinesTheCopyAndTheListFile) {
  TFileSelectionList list;
  AddSelectionsNamed(list, GetParam());
  // Taken before anything is saved or cloned, so the expected values cannot have been changed by
  // either.
  const std::vector<std::string> fields = FieldsOf(list);

  TStringList lines;
  list.SaveSelections(lines);
  EXPECT_EQ(FieldsOf(TFileSelectionList(lines)), fields);
  EXPECT_EQ(FieldsOf(*list.Clone()), fields);

  testing::TempFolder folder;
  const std::string file = folder / "list.txt";
  list.SaveSelectionsToFile(file);
  EXPECT_EQ(FieldsOf(*TFileSelectionList::FromFile(file)), fields);
}

INSTANTIATE_TEST_SUITE_P(FileSelectionList, AwkwardNames, ::testing::ValuesIn(testing::KeepableNames()));

struct UnkeepableCase {
  std::string path;
  std::string pattern;  // for a folder selection; empty: a file selection
  std::string problem;  // after "Cannot save the selections to "<file>": "
};

// gtest finds this function by the type of its argument when it prints a parameter. PrintToString
// escapes line breaks and odd bytes, so the test output stays readable.
void PrintTo(const UnkeepableCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.path) << " pattern " << ::testing::PrintToString(c.pattern);
}

class UnkeepableSelections : public ::testing::TestWithParam<UnkeepableCase> {};

TEST_P(UnkeepableSelections, AreRefusedByNameAndTheOldListFileStays) {
  const UnkeepableCase& c = GetParam();
  testing::TempFolder folder;
  // A UTF-16 mark and one quote character. The second part needs its length, as it ends in a zero
  // byte.
  const std::string old = std::string("\xFF\xFE") + std::string("\"\0", 2);
  const std::string file = folder.Write("list.txt", old);
  // A good entry stands before the bad one, so a save that wrote as it went would have touched the
  // file before it met the problem.
  TFileSelectionList list(Lines({kFile}));
  TFileSelection& added = list.AddSelection("");
  added.SetPath(c.path);
  // The pattern is tried on a folder because a file selection drops its pattern when written.
  added.SetIsFolder(!c.pattern.empty());
  added.SetRegExprPattern(c.pattern);
  try {
    list.SaveSelectionsToFile(file);
    FAIL() << "saved " << c.path;
  } catch (const EFileSelectionError& error) {
    EXPECT_EQ(error.Message(), "Cannot save the selections to \"" + file + "\": " + c.problem);
  }
  EXPECT_EQ(testing::TempFolder::Read(file), old);
}

const std::string kKept = " holds a line break, and a list of selections keeps each on one line";

// A lone "\r" counts as a line break too, and breaks appear in the message as escapes. A bad
// pattern is named together with its folder. The last case has no break, but E9 followed by "." is
// not valid UTF-8 and cannot be turned into UTF-16.
INSTANTIATE_TEST_SUITE_P(
    FileSelectionList, UnkeepableSelections,
    ::testing::Values(UnkeepableCase{"/srv/line\nbreak.txt", "", "The path \"/srv/line\\nbreak.txt\"" + kKept},
                      UnkeepableCase{"/srv/cr\rname", "", "The path \"/srv/cr\\rname\"" + kKept},
                      UnkeepableCase{"/srv/\r\n", "", "The path \"/srv/\\r\\n\"" + kKept},
                      UnkeepableCase{"/srv/dir", "*.txt\n*.log",
                                     "The pattern \"*.txt\\n*.log\" of \"/srv/dir\"" + kKept},
                      UnkeepableCase{"/srv/caf\xE9.txt", "",
                                     "The selection \"/srv/caf\\xE9.txt\" is not UTF-8 text, and a list file "
                                     "holds UTF-16 text"}));

}  // namespace
}  // namespace quillon
