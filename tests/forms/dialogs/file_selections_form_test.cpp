/*
 * Drives the file selections dialog through its model, without a window: the tests set fields,
 * click tree folders and shell items, and call the actions a user would trigger. Results are read
 * in three places that have to agree: List() with the stored entries, View() with the rows shown,
 * and the message boxes collected by the host. A temporary folder supplies the files to select and
 * also holds the registry store, which carries the last folder from one form to the next. For
 * shell items the order is fixed: choose the tree folder, then click items by their index in it,
 * then add.
 */
#include "forms/dialogs/file_selections_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/design/fake_design_host.h"
#include "core/utils/temp_folder.h"
#include "forms/awkward_names.h"
#include "forms/dialogs/dialog_host.h"
#include "platform/registry_store.h"

namespace quillon {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* kProblemBox = "Unable to add/modify selection: \r\n\r\n";

// Members are destroyed in reverse order: the host first removes its hooks, then the registry
// store goes, and the temporary folder holding the store's files goes last. Keep temp declared
// before registry.
class FileSelectionsForm : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(temp / "user");
    std::filesystem::create_directories(temp / "machine");
    std::filesystem::create_directories(temp / "data/sub");
    // The archive is really a directory, so the tests can tell whether the form goes by the zip
    // name or by what the file system says.
    std::filesystem::create_directories(temp / "data/pack.zip");
    // 3000 bytes are about 2.93 KB, a size at which rounding shows: the row rounds up to "3 KB",
    // while the entry's own GetSize cuts down to "2KB".
    temp.Write("data/top.txt", std::string(3000, 't'));
    temp.Write("data/sub/deep.txt", "d");
    registry = NewFileRegistryStore(temp / "user", temp / "machine");
  }

  // The shell item named name in the folder the tree shows.
  int ShellIndex(TFrmFileSelections& form, const std::string& name) {
    // The position depends on the folder now shown, so call this after ClickTreeFolder. A missing
    // name is reported without stopping the test, which goes on with -1.
    const auto& items = form.Shell().Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].Name == name) return int(i);
    }
    ADD_FAILURE() << name << " is not listed";
    return -1;
  }

  // Comparing these lines compares the entries in their order and with all the fields AsString
  // writes, more than the rows show.
  Texts ListLines(TFrmFileSelections& form) {
    Texts lines;
    for (int i = 0; i < form.List().GetSelectionCount(); ++i) lines.push_back(form.List().GetSelectionAtIndex(i).AsString());
    return lines;
  }

  std::string LastPath() {
    TRegistryValue value;
    if (!registry->ReadValue(TRegistryRoot::CurrentUser, TFrmFileSelections::kRegistryKey, "LastPath", value)) return "<none>";
    // Registry strings carry a closing zero character, so the data is cut at the first one;
    // without one the whole text is returned.
    return value.Data.substr(0, value.Data.find('\0'));
  }

  testing::TempFolder temp;
  std::shared_ptr<IRegistryStore> registry;
  testing::ScopedDialogHost host;
};

struct DestinationCase {
  const char* destination;
  const char* problem;  // empty: accepted
};

// The fixture brings the folders and the host, and the interface adds only the parameter, so tests
// with and without cases share one setup.
class CheckingTheDestination : public FileSelectionsForm, public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(CheckingTheDestination, RefusesWithTheProblemAndAddsNothing) {
  TFrmFileSelections form(registry);
  form.EditCurrDir("/srv/file.txt");
  // Whether the file pattern field is enabled decides how the typed path is taken: disabled means
  // a single file, enabled means a folder with a pattern. The test sets it by hand because no
  // shell item was clicked.
  form.edtFileSpec.Enabled = false;
  form.EditDestination(GetParam().destination);
  form.AddFiles();
  if (*GetParam().problem == '\0') {
    EXPECT_TRUE(host.boxes.empty());
    ASSERT_EQ(form.List().GetSelectionCount(), 1);
    // An empty destination is accepted and stored as the root, "\".
    EXPECT_EQ(form.List().GetSelectionAtIndex(0).GetDestination(), *GetParam().destination ? GetParam().destination : "\\");
  } else {
    EXPECT_EQ(host.boxes, (Texts{std::string(kProblemBox) + GetParam().problem}));
    EXPECT_EQ(form.List().GetSelectionCount(), 0);
  }
}

// Destinations are paths inside the target with backslashes between folders, so a forward slash is
// refused along with the other characters.
INSTANTIATE_TEST_SUITE_P(
    FileSelectionsForm, CheckingTheDestination,
    ::testing::Values(DestinationCase{"Data", "The destination must start with a \"\\\""},
                      DestinationCase{"\\Da:ta",
                                      "The destination directory can't contain the following characters:  / : * ? \" < > |"},
                      DestinationCase{"\\a/b", "The destination directory can't contain the following characters:  / : * ? \" < > |"},
                      DestinationCase{"", ""}, DestinationCase{"\\docs", ""}));

TEST_F(FileSelectionsForm, OneFileDraggedTwiceIsOneEntry) {
  TFrmFileSelections form(registry);
  form.FormShow();
  form.ClickTreeFolder(temp / "data");
  form.ClickShellItems({ShellIndex(form, "top.txt")});
  EXPECT_EQ(form.edtCurrDir.Text, temp / "data/top.txt");
  EXPECT_FALSE(form.edtFileSpec.Enabled);
  form.DropOnView();
  // The second drop finds the same file already listed and must add neither an entry nor a row.
  form.DropOnView();
  ASSERT_EQ(form.List().GetSelectionCount(), 1);
  ASSERT_EQ(form.View().size(), 1u);
  EXPECT_EQ(form.View()[0].Destination, "\\");
  EXPECT_EQ(form.View()[0].Size, "3 KB");
  EXPECT_EQ(form.View()[0].Recurse, "");
}

TEST_F(FileSelectionsForm, AFolderBecomesARecursingSelectionAtItsOwnPath) {
  TFrmFileSelections form(registry);
  form.ClickTreeFolder(temp / "data");
  form.ClickShellItems({ShellIndex(form, "sub")});
  EXPECT_TRUE(form.edtFileSpec.Enabled);
  EXPECT_TRUE(form.chkRecurse.Checked);
  std::string destination = temp / "data/sub";
  // A folder's default destination is its full path with the slashes turned, so /x/data/sub would
  // become \x\data\sub.
  std::replace(destination.begin(), destination.end(), '/', '\\');
  EXPECT_EQ(form.edtDestination.Text, destination);
  form.AddFiles();
  ASSERT_EQ(form.View().size(), 1u);
  // The pattern in angle brackets is part of the text shown in the row; temp / is used here just
  // to put the folder in front.
  EXPECT_EQ(form.View()[0].Selection, temp / "data/sub <*.*>");
  EXPECT_EQ(form.View()[0].Recurse, "Yes");
  EXPECT_EQ(form.View()[0].Destination, destination);
}

TEST_F(FileSelectionsForm, CtrlShiftOnAFolderAddsOnlyItsOwnFilesEachWithItsFolder) {
  TFrmFileSelections form(registry);
  form.ClickTreeFolder(temp.Path());
  form.ClickShellItems({ShellIndex(form, "data")});
  // The first argument stands for Ctrl and splits the folder into its files; the second stands for
  // Shift and keeps it to the folder's own level. So deep.txt in sub is left out.
  form.AddFiles(true, true);
  std::string data = temp / "data";
  std::replace(data.begin(), data.end(), '/', '\\');
  // The archive the shell shows as a folder is passed over as a folder, not taken as a file.
  ASSERT_EQ(form.List().GetSelectionCount(), 1);
  EXPECT_EQ(form.List().GetSelectionAtIndex(0).GetPath(), temp / "data/top.txt");
  EXPECT_EQ(form.List().GetSelectionAtIndex(0).GetDestination(), data);
  EXPECT_EQ(form.List().GetSelectionAtIndex(0).GetSize(), "2KB");

  // Without Shift the subfolders are included. top.txt is already listed and is not doubled, so
  // the count goes from 1 to 2 and the new entry is deep.txt with the destination of its own
  // folder.
  form.AddFiles(true, false);
  ASSERT_EQ(form.List().GetSelectionCount(), 2);
  EXPECT_EQ(form.List().GetSelectionAtIndex(1).GetPath(), temp / "data/sub/deep.txt");
  EXPECT_EQ(form.List().GetSelectionAtIndex(1).GetDestination(), data + "\\sub");
}

TEST_F(FileSelectionsForm, AZipItemIsAFileWithTheRootAsDestination) {
  TFrmFileSelections form(registry);
  form.ClickTreeFolder(temp / "data");
  form.ClickShellItems({ShellIndex(form, "pack.zip")});
  EXPECT_FALSE(form.edtFileSpec.Enabled);
  EXPECT_FALSE(form.chkRecurse.Enabled);
  // Ctrl splits folders into files, but a zip item counts as a file and still gives one entry.
  form.AddFiles(true, false);
  ASSERT_EQ(form.List().GetSelectionCount(), 1);
  EXPECT_FALSE(form.List().GetSelectionAtIndex(0).GetIsFolder());
  EXPECT_EQ(form.List().GetSelectionAtIndex(0).GetDestination(), "\\");
  EXPECT_EQ(form.View()[0].ImageIndex, 1);
}

TEST_F(FileSelectionsForm, ABadFileKeepsTheListAndShowsTheReadersMessage) {
  testing::ScopedFileDialogs dialogs;
  // The line has three strings where a selection needs seven. The message puts quotes around the
  // whole line, hence the doubled quotes at its start and end in the expected text.
  const std::string bad = temp.Write("bad.txt", "\"FILE\",\"\",\"x\"\r\n");
  dialogs.dialogs->answers = {{true, {bad}, 1}};
  TFrmFileSelections form(registry);
  form.EditCurrDir("/srv/keep.txt");
  form.edtFileSpec.Enabled = false;
  form.AddFiles();
  form.LoadSelections();
  EXPECT_EQ(host.boxes, (Texts{"Error loading selections: Invalid data, expecting 7 strings: \"\"FILE\",\"\",\"x\"\""}));
  // The entry added before the failed load must still be there, in the list as well as in the
  // view.
  EXPECT_EQ(form.List().GetSelectionCount(), 1);
  EXPECT_EQ(form.View().size(), 1u);
  EXPECT_EQ(dialogs.dialogs->requests[0].Filter, "Text (*.txt)|*.txt");
}

TEST_F(FileSelectionsForm, SavedSelectionsLoadBackAndSaveWaitsForAnEntry) {
  testing::ScopedFileDialogs dialogs;
  const std::string file = temp / "sel.txt";
  // One answer is used up per dialog shown: the first by saving, the second by loading in the
  // other form.
  dialogs.dialogs->answers = {{true, {file}, 1}, {true, {file}, 1}};
  TFrmFileSelections form(registry);
  // The Enabled flags are brought up to date by UpdateActions, so it has to run before each look
  // at them.
  form.UpdateActions();
  EXPECT_FALSE(form.actSaveSelections.Enabled);
  form.EditCurrDir("/srv/a.txt");
  form.edtFileSpec.Enabled = false;
  form.EditDestination("\\docs");
  form.AddFiles();
  form.UpdateActions();
  EXPECT_TRUE(form.actSaveSelections.Enabled);
  form.SaveSelections();
  EXPECT_EQ(dialogs.dialogs->requests[0].Kind, TFileDialogKind::Save);
  EXPECT_EQ(dialogs.dialogs->requests[0].DefaultExt, "*.txt");

  TFrmFileSelections other(registry);
  other.LoadSelections();
  EXPECT_EQ(host.boxes, (Texts{"Selections Saved.", "Selections Loaded."}));
  EXPECT_EQ(ListLines(other), ListLines(form));
  ASSERT_EQ(other.View().size(), 1u);
  // Loading selects the row and fills the fields from it, which is why the destination field shows
  // "\docs" without a click.
  EXPECT_TRUE(other.View()[0].Selected);
  EXPECT_EQ(other.edtDestination.Text, "\\docs");
}

TEST_F(FileSelectionsForm, OkKeepsTheFolderBrowsedAndCancelNothing) {
  std::unique_ptr<TFileSelectionList> list = std::make_unique<TFileSelectionList>();
  list->AddSelection(R"("FILE","","/srv/a.txt","","NO","\","NO")");
  // EditFileSelections gets the owning pointer itself, so Cancel is checked on the object's
  // address as well as on its contents.
  TFileSelectionList* const original = list.get();
  const std::string data = temp / "data";
  // The host runs this while the dialog is up, and the result stands for OK or Cancel. The cast to
  // a reference throws if some other dialog is shown.
  host.drive = [&data](TDialogModel& model) {
    auto& form = dynamic_cast<TFrmFileSelections&>(model);
    EXPECT_EQ(form.View().size(), 1u);
    form.ClickTreeFolder(data);
    form.EditCurrDir("/srv/b.txt");
    form.edtFileSpec.Enabled = false;
    // After a click in the tree, the focus has to move to the fields for AddFiles to take the
    // typed path.
    form.SetFocus(TSelectionsFocus::Other);
    form.AddFiles();
    return false;
  };
  EXPECT_FALSE(EditFileSelections(list, registry));
  EXPECT_EQ(list.get(), original);
  EXPECT_EQ(list->GetSelectionCount(), 1);
  EXPECT_EQ(LastPath(), "<none>");

  host.drive = [&](TDialogModel& model) {
    auto& form = dynamic_cast<TFrmFileSelections&>(model);
    form.ClickTreeFolder(data);
    form.EditCurrDir("/srv/b.txt");
    form.edtFileSpec.Enabled = false;
    form.SetFocus(TSelectionsFocus::Other);
    form.AddFiles();
    return true;
  };
  EXPECT_TRUE(EditFileSelections(list, registry));
  EXPECT_EQ(list->GetSelectionCount(), 2);
  // The folder remembered is the one browsed in the tree, not the typed /srv/b.txt.
  EXPECT_EQ(LastPath(), data);

  // The next showing goes back to that folder.
  TFrmFileSelections again(registry);
  again.FormShow();
  EXPECT_EQ(again.Shell().SelectedFolder(), data);
}

TEST_F(FileSelectionsForm, UpdateRewritesTheSelectedEntryAndRemoveDropsIt) {
  TFrmFileSelections form(registry);
  form.EditCurrDir("/srv/a.txt");
  form.edtFileSpec.Enabled = false;
  form.AddFiles();
  // Clicking the row copies its entry into the fields. Nothing differs yet, so updating stays
  // disabled until the destination is edited, while removing is possible at once.
  form.ClickViewItems({0});
  form.UpdateActions();
  EXPECT_FALSE(form.actUpdateFile.Enabled);
  EXPECT_TRUE(form.actRemoveFiles.Enabled);
  form.EditDestination("\\moved");
  form.UpdateActions();
  EXPECT_TRUE(form.actUpdateFile.Enabled);
  form.UpdateFile();
  EXPECT_EQ(form.View()[0].Destination, "\\moved");
  EXPECT_EQ(form.List().GetSelectionAtIndex(0).GetDestination(), "\\moved");
  form.RemoveFiles();
  EXPECT_TRUE(form.View().empty());
  EXPECT_EQ(form.List().GetSelectionCount(), 0);
}

// Each name goes through the full path: clicked in the shell, typed as a pattern, saved and loaded
// again.
class AwkwardShellNames : public FileSelectionsForm, public ::testing::WithParamInterface<std::string> {};

TEST_P(AwkwardShellNames, AreAddedSavedAndLoadedAsTheyAre) {
  const std::string& name = GetParam();
  std::filesystem::create_directories(temp / "odd");
  const std::string path = temp.Write("odd/" + name, "x");
  testing::ScopedFileDialogs dialogs;
  const std::string file = temp / "sel.txt";
  dialogs.dialogs->answers = {{true, {file}, 1}, {true, {file}, 1}};
  TFrmFileSelections form(registry);
  form.ClickTreeFolder(temp / "odd");
  form.ClickShellItems({ShellIndex(form, name)});
  form.DropOnView();
  // The same name typed into the fields, as a folder with the name for its pattern.
  form.SetFocus(TSelectionsFocus::Other);
  // The suffix makes the typed path differ from the dropped file, so two entries are expected.
  form.EditCurrDir(path + "-typed");
  form.edtFileSpec.Enabled = true;
  form.EditFileSpec(name);
  form.AddFiles();
  // This comes before saving because a successful save adds a box of its own.
  EXPECT_TRUE(host.boxes.empty());
  ASSERT_EQ(form.List().GetSelectionCount(), 2);
  EXPECT_EQ(form.List().GetSelectionAtIndex(0).GetPath(), path);
  EXPECT_EQ(form.List().GetSelectionAtIndex(1).GetStoredPattern(), name);
  EXPECT_EQ(form.View().size(), 2u);

  form.SaveSelections();
  TFrmFileSelections other(registry);
  other.LoadSelections();
  EXPECT_EQ(host.boxes, (Texts{"Selections Saved.", "Selections Loaded."}));
  EXPECT_EQ(ListLines(other), ListLines(form));
  ASSERT_EQ(other.List().GetSelectionCount(), 2);
  // Equal lines alone could hide a name damaged the same way in both forms, so the loaded path is
  // also compared with the real one.
  EXPECT_EQ(other.List().GetSelectionAtIndex(0).GetPath(), path);
}

// By default the parameter's index goes into the test name, so the quotes and control characters
// of these names stay out of it.
INSTANTIATE_TEST_SUITE_P(FileSelectionsForm, AwkwardShellNames, ::testing::ValuesIn(testing::KeepableNames()));

class LineBreakShellNames : public FileSelectionsForm, public ::testing::WithParamInterface<std::string> {};

TEST_P(LineBreakShellNames, AreRefusedByNameWhenAddedOrUpdated) {
  const std::string& name = GetParam();
  std::filesystem::create_directories(temp / "odd");
  const std::string path = temp.Write("odd/" + name, "x");
  std::string shown = path;
  // The message spells each break as a backslash and a letter to stay on one line, so one
  // character becomes two and the search steps over both: "\r\n" turns from two characters into
  // four.
  for (std::size_t at = 0; (at = shown.find_first_of("\r\n", at)) != std::string::npos; at += 2) {
    shown.replace(at, 1, shown[at] == '\r' ? "\\r" : "\\n");
  }
  const std::string refusal = std::string(kProblemBox) + "The path \"" + shown +
                              "\" holds a line break, and a list of selections keeps each on one line";
  TFrmFileSelections form(registry);
  form.ClickTreeFolder(temp / "odd");
  form.ClickShellItems({ShellIndex(form, name)});
  form.DropOnView();
  EXPECT_EQ(host.boxes, (Texts{refusal}));
  EXPECT_EQ(form.List().GetSelectionCount(), 0);
  EXPECT_TRUE(form.View().empty());

  form.SetFocus(TSelectionsFocus::Other);
  form.EditCurrDir("/srv/a.txt");
  form.edtFileSpec.Enabled = false;
  form.AddFiles();
  form.ClickViewItems({0});
  // The row clicked above is still the selected one, so UpdateFile would rewrite it. The refusal
  // must come before anything changes, leaving the old path in both the list and the row.
  form.EditCurrDir(path);
  form.UpdateFile();
  EXPECT_EQ(host.boxes, (Texts{refusal, refusal}));
  EXPECT_EQ(form.List().GetSelectionAtIndex(0).GetPath(), "/srv/a.txt");
  EXPECT_EQ(form.View()[0].Selection, "/srv/a.txt");
}

INSTANTIATE_TEST_SUITE_P(FileSelectionsForm, LineBreakShellNames, ::testing::ValuesIn(testing::LineBreakNames()));

// The byte E9 followed by a dot is not valid UTF-8. The list keeps the bytes as they are, but a
// list file holds UTF-16 and they cannot be converted, so saving is refused, with the byte spelled
// out as \xE9 in the message.
TEST_F(FileSelectionsForm, ANameThatIsNoUtf8IsKeptButNotSavedToAListFile) {
  std::filesystem::create_directories(temp / "odd");
  const std::string path = temp.Write(std::string("odd/") + testing::kLatin1Name, "x");
  testing::ScopedFileDialogs dialogs;
  const std::string file = temp / "sel.txt";
  dialogs.dialogs->answers = {{true, {file}, 1}};
  TFrmFileSelections form(registry);
  form.ClickTreeFolder(temp / "odd");
  form.ClickShellItems({ShellIndex(form, testing::kLatin1Name)});
  form.DropOnView();
  ASSERT_EQ(form.List().GetSelectionCount(), 1);
  EXPECT_EQ(form.List().GetSelectionAtIndex(0).GetPath(), path);
  form.SaveSelections();
  EXPECT_EQ(host.boxes, (Texts{"Error saving selections: Cannot save the selections to \"" + file +
                               "\": The selection \"" + temp.Path() +
                               "/odd/caf\\xE9.txt\" is not UTF-8 text, and a list file holds UTF-16 text"}));
  // The refused save must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace quillon
