/*
 * Checks three small dialogs: a check list that works out which items differ from their defaults,
 * a picker for a file or folder under a mask, and an editor that gathers file names. The first two
 * are shown through their calling functions, with a drive callback acting as the user, while the
 * editor is called directly and fed queued file dialog answers. The check list takes defaults as
 * Name=Text|state lines and changes as Name=state lines, and on confirmation gives back changes
 * alone. In the editor names go through the text field first, browsed or typed, and AddFileToList
 * reads them from there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "core/design/fake_design_host.h"
#include "core/utils/temp_folder.h"
#include "forms/awkward_names.h"
#include "forms/dialogs/check_list_dialog.h"
#include "forms/dialogs/dialog_host.h"
#include "forms/dialogs/file_list_editor.h"
#include "forms/dialogs/select_file_or_directory.h"

namespace quillon {
namespace {

using Lines = std::vector<std::string>;

TStringList ListOf(const Lines& lines) {
  TStringList list;
  for (const std::string& line : lines) list.Add(line);
  return list;
}

// Copies the list into a vector, so that gtest compares it as a whole and prints both sides when
// they differ.
Lines LinesOf(const TStringList& list) {
  Lines lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// The figure after the bar is the default state: A starts checked and B unchecked.
const TStringList kDefaults = ListOf({"A=Alpha|1", "B=Beta|0"});

TEST(CheckListDialog, OpensWithTheChangesAppliedAndGivesBackOnlyChanges) {
  testing::ScopedDialogHost host;
  TStringList changes = ListOf({"B=1"});
  host.drive = [](TDialogModel& model) {
    auto& dialog = dynamic_cast<TKWCheckListDialog&>(model);
    EXPECT_EQ(dialog.chkList.size(), 2u);
    EXPECT_EQ(dialog.chkList[0].Text, "Alpha");
    EXPECT_TRUE(dialog.chkList[0].Checked);
    EXPECT_EQ(dialog.chkList[1].Text, "Beta");
    EXPECT_TRUE(dialog.chkList[1].Checked);
    // GetList writes every item in the form of the defaults with its present state, whether
    // changed or not. The caller's changes get the shorter form checked below.
    EXPECT_EQ(LinesOf(dialog.GetList()), (Lines{"A=Alpha|1", "B=Beta|1"}));
    return true;
  };
  EXPECT_TRUE(DisplayCheckListForm("Options", 12, kDefaults, changes));
  // A is still at its default and is left out. B is 1 against a default of 0, so it remains as a
  // change.
  EXPECT_EQ(LinesOf(changes), (Lines{"B=1"}));
}

TEST(CheckListDialog, DefaultsThenOkGiveNoChangesAndCancelKeepsThem) {
  testing::ScopedDialogHost host;
  // Both items start away from their defaults, so LoadDefaults has two states to put back.
  // Confirming must then empty this list, not leave the old changes in it.
  TStringList changes = ListOf({"B=1", "A=0"});
  host.drive = [](TDialogModel& model) {
    dynamic_cast<TKWCheckListDialog&>(model).LoadDefaults();
    return true;
  };
  EXPECT_TRUE(DisplayCheckListForm("Options", 0, kDefaults, changes));
  EXPECT_EQ(changes.Count(), 0);

  changes = ListOf({"B=1"});
  host.drive = [](TDialogModel& model) {
    // Confirmed, this would be a change to A. The callback returns false, so the caller keeps
    // "B=1" alone.
    dynamic_cast<TKWCheckListDialog&>(model).chkList[0].Checked = false;
    return false;
  };
  EXPECT_FALSE(DisplayCheckListForm("Options", 0, kDefaults, changes));
  EXPECT_EQ(LinesOf(changes), (Lines{"B=1"}));
}

struct ChangeCase {
  Lines changes;
  // The states expected after the changes; with no changes they would be true and false.
  bool alpha, beta;
};

class ApplyingChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ApplyingChanges, SetsTheNamedItems) {
  TKWCheckListDialog dialog("Options", 0, kDefaults, ListOf(GetParam().changes));
  EXPECT_EQ(dialog.chkList[0].Checked, GetParam().alpha);
  EXPECT_EQ(dialog.chkList[1].Checked, GetParam().beta);
}

// "A=maybe" unchecks A because its default is 1 and the default is turned round, while "A=False"
// does so by its value. A line without "=" changes nothing.
INSTANTIATE_TEST_SUITE_P(CheckListDialog, ApplyingChanges,
                         ::testing::Values(ChangeCase{{"C=0", "c=1"}, true, false},  // unknown names are ignored
                                           ChangeCase{{"A=maybe"}, false, false},    // not Boolean: inverted
                                           ChangeCase{{"A=False", "B=True"}, false, true},
                                           ChangeCase{{"noequals"}, true, false}));

TEST(SelectFileOrDirectory, CancelStillHandsBackTheFolderLastClicked) {
  testing::TempFolder temp;
  std::filesystem::create_directories(temp / "one");
  std::filesystem::create_directories(temp / "two");
  temp.Write("one/a.txt", "a");
  temp.Write("one/b.log", "b");
  testing::ScopedDialogHost host;
  // The callback holds a reference to this string, so it has to live until the dialog call below
  // has returned.
  const std::string two = temp / "two";
  host.drive = [&two](TDialogModel& model) {
    auto& dialog = dynamic_cast<TKWSelectFileOrDirectory&>(model);
    EXPECT_EQ(dialog.Caption(), "Pick");
    EXPECT_EQ(dialog.Shell().Items().size(), 1u);  // only the names the mask takes
    // EXPECT_EQ does not stop the callback, so an empty list has to be caught before it is
    // indexed.
    if (dialog.Shell().Items().empty()) return false;
    EXPECT_EQ(dialog.Shell().Items()[0].Name, "a.txt");
    dialog.ChangeListItem(0);
    EXPECT_EQ(dialog.GetSelection(), "a.txt");
    // Clicking a folder takes the place of the file chosen just before, so the path of "two" is
    // the last choice when the dialog is cancelled.
    dialog.ClickFolder(two);
    return false;
  };
  // The dialog lists the folder of this path. "one" holds a.txt and b.log, and the mask leaves the
  // first.
  std::string selection = temp / "one/a.txt";
  EXPECT_FALSE(SelectFileOrDirectory("Pick", selection, "*.txt"));
  // A false result does not mean that the string is unchanged: a caller who needs the old value
  // has to keep a copy.
  EXPECT_EQ(selection, two);
}

TEST(FileListEditor, BrowsedFilesBecomeCommaTextAndAreAddedAsItems) {
  testing::ScopedFileDialogs dialogs;
  dialogs.dialogs->answers = {{true, {"/srv/a b.txt", "/srv/c.txt"}, 1}, {true, {"/srv/one file.txt"}, 1}};
  TFileListEditor editor;
  EXPECT_EQ(editor.Title(), "File List");
  editor.BrowseFiles();
  // Only the name with a blank is quoted. The comma marks the text as a list of names, and the
  // quotes keep the first one whole when it is split.
  EXPECT_EQ(editor.txtAddFiles.Text, "\"/srv/a b.txt\",/srv/c.txt");
  editor.AddFileToList();
  EXPECT_EQ(editor.txtFiles.Items, (Lines{"/srv/a b.txt", "/srv/c.txt"}));
  // One file is its own name, blanks and all, and a text without comma goes in by its lines.
  editor.BrowseFiles();
  EXPECT_EQ(editor.txtAddFiles.Text, "/srv/one file.txt");
  editor.AddFileToList();
  // The line break is the separator here, so two items go in behind those already listed.
  editor.txtAddFiles.Text = "/x/1\n/x/2";
  editor.AddFileToList();
  EXPECT_EQ(editor.txtFiles.Items, (Lines{"/srv/a b.txt", "/srv/c.txt", "/srv/one file.txt", "/x/1", "/x/2"}));
  EXPECT_EQ(dialogs.dialogs->requests[0].Title, "Select Files");
  EXPECT_EQ(dialogs.dialogs->requests[0].Filter, "All Files (*.*)|*.*");
}

class FileListEditorNames : public ::testing::TestWithParam<std::string> {};

TEST_P(FileListEditorNames, BrowsedAloneOrWithOthersAreAddedAsOneItemEach) {
  const std::string name = "/srv/" + GetParam();
  testing::ScopedDialogHost host;
  testing::ScopedFileDialogs dialogs;
  // Each name is tried alone and then between two others, because one name goes into the field as
  // it is and several go in as comma text.
  dialogs.dialogs->answers = {{true, {name}, 1}, {true, {"/srv/first", name, "/srv/last"}, 1}};
  TFileListEditor editor;
  editor.BrowseFiles();
  editor.AddFileToList();
  EXPECT_EQ(editor.txtFiles.Items, (Lines{name}));
  editor.BrowseFiles();
  editor.AddFileToList();
  // The name stands in the list twice: this editor does not refuse duplicates.
  EXPECT_EQ(editor.txtFiles.Items, (Lines{name, "/srv/first", name, "/srv/last"}));
  // A refused name would have raised a message box.
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(FileListEditor, FileListEditorNames,
                         ::testing::ValuesIn([] {
                           // The selection list tests use the same shared names but without
                           // kLatin1Name, which is added just for this editor.
                           std::vector<std::string> names = testing::KeepableNames();
                           names.push_back(testing::kLatin1Name);
                           return names;
                         }()));

TEST(FileListEditor, ANameWithALineBreakIsRefusedByNameAndTheOthersGoIn) {
  testing::ScopedDialogHost host;
  testing::ScopedFileDialogs dialogs;
  // The first answer mixes a refused name with a good one. The second holds nothing but a refused
  // name, with "\r" as its line break.
  dialogs.dialogs->answers = {{true, {"/srv/a\nb.txt", "/srv/c.txt"}, 1}, {true, {"/srv/d\r"}, 1}};
  TFileListEditor editor;
  editor.txtAddFiles.Text = "/srv/typed";
  editor.BrowseFiles();
  // The name that is left replaces the typed text, and being alone it needs no quotes.
  EXPECT_EQ(editor.txtAddFiles.Text, "/srv/c.txt");
  editor.BrowseFiles();
  // No name is left from the second browse, so the field keeps what the first one put there.
  EXPECT_EQ(editor.txtAddFiles.Text, "/srv/c.txt");
  // The break is shown as an escape, so the message itself stays on one line.
  EXPECT_EQ(host.boxes, (Lines{"The file name \"/srv/a\\nb.txt\" holds a line break, and the list keeps one file a line",
                               "The file name \"/srv/d\\r\" holds a line break, and the list keeps one file a line"}));
}

}  // namespace
}  // namespace quillon
