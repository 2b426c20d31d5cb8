/*
 * Tests the helpers around a file dialog, which work out where it starts, which pattern a filter
 * offers first and which extension a bare name receives, and then the browse functions built on
 * the same rules. A browse call expands variables in the value, sends a request to the installed
 * host and writes the result out only when the answer is confirmed. The recording host and the
 * fake expander let the tests check both the request and the result.
 */
#include "core/design/ui_functions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/design/file_dialogs.h"
#include "core/utils/temp_folder.h"
#include "core/design/fake_design_host.h"

namespace quillon {
namespace {

// One table row: the name picked in the dialog, a filter made of label and pattern pairs separated
// by bars, the filter entry in force counted from 1, and the completed name.
struct ChosenName {
  const char* chosen;
  const char* filter;
  int filterIndex;
  const char* expected;
};

class CompletedFileNames : public ::testing::TestWithParam<ChosenName> {};

TEST_P(CompletedFileNames, GetTheChosenFilterEntrysExtension) {
  EXPECT_EQ(CompleteChosenFileName(GetParam().chosen, GetParam().filter, GetParam().filterIndex), GetParam().expected);
}

// Only a name without an extension is completed, with the first pattern of the chosen entry:
// "page" with entry 2, "*.html;*.htm", becomes "page.html". A trailing dot counts as no extension,
// and the dot in "/a.b/notes" belongs to the folder. The name stays as it is when the filter is
// empty, the index is past the last entry, or the pattern is "*.*" or "*".
INSTANTIATE_TEST_SUITE_P(
    Names, CompletedFileNames,
    ::testing::Values(ChosenName{"/home/u/notes", "Text (*.txt)|*.txt", 1, "/home/u/notes.txt"},
                      ChosenName{"/home/u/notes.", "Text (*.txt)|*.txt", 1, "/home/u/notes.txt"},
                      ChosenName{"/home/u/notes.md", "Text (*.txt)|*.txt", 1, "/home/u/notes.md"},
                      ChosenName{"notes", "", 1, "notes"},
                      ChosenName{"notes", "Text (*.txt)|*.txt", 2, "notes"},
                      ChosenName{"page", "Any (*.*)|*.*|HTML (*.html;*.htm)|*.html;*.htm", 2, "page.html"},
                      ChosenName{"/a.b/notes", "Text (*.txt)|*.txt", 1, "/a.b/notes.txt"},
                      ChosenName{"/usr/bin/make", "Programs (*.exe)|*.exe|All Files (*.*)|*.*", 2, "/usr/bin/make"},
                      ChosenName{"/usr/bin/make", "Anything|*", 1, "/usr/bin/make"}));

TEST(FilterPatterns, TheFirstPatternOfTheFilterOrEverything) {
  EXPECT_EQ(FirstFilterPattern("Text (*.txt)|*.txt;*.text|All|*.*"), "*.txt");
  // The label holds the same patterns in brackets; the answer must come from the part after the
  // bar, cut at the first semicolon.
  EXPECT_EQ(FirstFilterPattern("HTML (*.html;*.htm)|*.html;*.htm"), "*.html");
  // Without a bar there is no pattern part, so the fallback is "*.*".
  EXPECT_EQ(FirstFilterPattern("no bars"), "*.*");
  EXPECT_EQ(FirstFilterPattern(""), "*.*");
}

TEST(FileDialogStarts, AnExistingFolderStartsThereWithAnEmptyName) {
  testing::TempFolder folder;
  const TFileDialogStart inFolder = FileDialogStart(folder.Path());
  EXPECT_EQ(inFolder.Folder, folder.Path());
  EXPECT_EQ(inFolder.FileName, "");
  const TFileDialogStart inParent = FileDialogStart(folder / "missing.txt");
  // For a path that does not exist the folder is its parent with the trailing slash kept, whereas
  // an existing folder comes back as it was given.
  EXPECT_EQ(inParent.Folder, folder.Path() + "/");
  EXPECT_EQ(inParent.FileName, "missing.txt");
}

TEST(BrowseForFile, ExpandsTheValueAndCompletesTheChosenName) {
  testing::TempFolder folder;
  testing::ScopedFileDialogs host;
  host.dialogs->answer = {true, {folder / "notes"}, 1};
  auto expander = std::make_shared<testing::FakeExpander>();
  expander->variables["OUT"] = folder.Path();
  std::string chosen = "unchanged";
  ASSERT_TRUE(TUIFunctions::ActionBrowseForFile(expander, "%OUT%", 0, 0, 0, "", "Pick", "Text (*.txt)|*.txt", chosen));
  EXPECT_EQ(chosen, folder / "notes.txt");
  ASSERT_EQ(host.dialogs->requests.size(), 1u);
  const TFileDialogRequest& request = host.dialogs->requests[0];
  // "%OUT%" expands to a folder that exists, so the dialog starts inside it and the name is left
  // empty.
  EXPECT_EQ(request.InitialDir, folder.Path());
  EXPECT_EQ(request.FileName, "");
  // The caller passed no default extension, so it is taken from the filter's pattern "*.txt".
  EXPECT_EQ(request.DefaultExt, ".txt");
  EXPECT_EQ(request.Title, "Pick");
}

TEST(BrowseForFile, MultiSelectGivesOneFilePerLineAndCancelChangesNothing) {
  testing::ScopedFileDialogs host;
  host.dialogs->answer = {true, {"/a/one", "/a/two"}, 1};
  std::string chosen;
  // A null expander is accepted; the path here holds no variables to expand.
  ASSERT_TRUE(TUIFunctions::BrowseForFile(nullptr, "/a/x", 7, 0, kOpenOptionAllowMultiSelect, ".c", "T", "C|*.c",
                                          chosen));
  // In multi-select mode the names are joined as chosen: "/a/one" does not get the ".c" that the
  // filter would supply for a single bare name.
  EXPECT_EQ(chosen, "/a/one\n/a/two");
  EXPECT_EQ(host.dialogs->requests[0].HelpContext, 7);
  EXPECT_EQ(host.dialogs->requests[0].DefaultExt, ".c");

  // A default answer is not confirmed, so it acts as a cancel.
  host.dialogs->answer = {};
  chosen = "kept";
  EXPECT_FALSE(TUIFunctions::BrowseForFile(nullptr, "/a/x", 0, 0, 0, "", "T", "", chosen));
  EXPECT_EQ(chosen, "kept");
}

TEST(BrowseForFile, WithoutAHostNothingIsShown) {
  std::string chosen = "kept";
  EXPECT_FALSE(TUIFunctions::BrowseForFile(nullptr, "/a/x", 0, 0, 0, "", "T", "", chosen));
  EXPECT_FALSE(TUIFunctions::BrowseForDirectory(nullptr, "/a", "T", chosen));
  EXPECT_EQ(chosen, "kept");
}

TEST(BrowseForDirectory, StartsAtTheExpandedFolderInFolderMode) {
  testing::ScopedFileDialogs host;
  host.dialogs->answer = {true, {"/srv/out"}, 1};
  auto expander = std::make_shared<testing::FakeExpander>();
  expander->variables["ROOT"] = "/srv";
  std::string chosen;
  ASSERT_TRUE(TUIFunctions::ActionBrowseForDirectory(expander, "%ROOT%/in", "Where", chosen));
  EXPECT_EQ(chosen, "/srv/out");
  const TFileDialogRequest& request = host.dialogs->requests[0];
  EXPECT_EQ(request.Kind, TFileDialogKind::Folder);
  EXPECT_EQ(request.FileName, "/srv/in");
  // The expanded path serves as both name and starting folder: with ROOT set to "/srv",
  // "%ROOT%/in" gives "/srv/in" for each.
  EXPECT_EQ(request.InitialDir, "/srv/in");
  EXPECT_EQ(request.Title, "Where");
}

}  // namespace
}  // namespace quillon
