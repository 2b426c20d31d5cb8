// The iterators' pages and FileSet Copy/Move's: the File Iterator's boxes that keep the path
// options consistent as the user clicks, the mode radios that enable their group, the list
// separator's edit, and the overwrite radios with their read-only box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/design/fake_design_host.h"
#include "plugins/file/filesets/fileset_copy_move_action.h"
#include "plugins/file/iterators/file_iterator_action.h"
#include "plugins/file/iterators/folder_iterator_action.h"
#include "plugins/file/iterators/list_iterator_action.h"
#include "plugins/file/pages/file_iterator_frame.h"
#include "plugins/file/pages/fileset_copy_move_frame.h"
#include "plugins/file/pages/folder_iterator_frame.h"
#include "plugins/file/pages/list_iterator_frame.h"

namespace quillon {
namespace {

// One click on one box, with the three states expected after it. The name is used for the
// generated test, and the box name also decides which click handler runs.
struct ClickCase {
  const char* name;
  const char* box;  // clicked to its other state
  bool recurse, includePath, relativePath;  // afterwards, from recurse and path ticked
};

class FileIteratorClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(FileIteratorClicks, KeepThePathBoxesConsistent) {
  auto action = std::make_shared<TFileIterator>();
  // The rows need recursion and the path both ticked at the start and the relative path clear.
  // Only recursion is set here, so the path box has to come up ticked by itself; otherwise the
  // toggle below would tick it instead of clearing it.
  action->SetRecurse(true);
  TFileIteratorFrame page;
  page.ReadActionData(*action);
  const std::string box = GetParam().box;
  page.Control(box).Checked = !page.Control(box).Checked;
  // The handler is called after the box has changed, because it settles the other boxes from the
  // new state. The box name selects the handler, so a row for another box would need its own line
  // here.
  if (box == "chkRecurse") page.RecurseClicked();
  if (box == "chkIncludePath") page.IncludePathClicked();
  if (box == "chkRelativePath") page.RelativePathClicked();
  EXPECT_EQ(page.Control("chkRecurse").Checked, GetParam().recurse);
  EXPECT_EQ(page.Control("chkIncludePath").Checked, GetParam().includePath);
  EXPECT_EQ(page.Control("chkRelativePath").Checked, GetParam().relativePath);
  // The boxes are written to the action as well, so the settled states have to reach the three
  // properties and not just the screen.
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetRecurse(), GetParam().recurse);
  EXPECT_EQ(action->GetIncludeFilePath(), GetParam().includePath);
  EXPECT_EQ(action->GetIncludeRelativePath(), GetParam().relativePath);
}

// The full path and the relative path exclude each other, and recursion needs the full path.
// Clearing the path therefore clears recursion, and ticking the relative path clears both others.
// Clearing recursion leaves the path ticked, since a path without recursion is allowed.
INSTANTIATE_TEST_SUITE_P(Table, FileIteratorClicks,
                         ::testing::Values(ClickCase{"UntickPath", "chkIncludePath", false, false, false},
                                           ClickCase{"TickRelative", "chkRelativePath", false, false, true},
                                           ClickCase{"UntickRecurse", "chkRecurse", false, true, false}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

TEST(FileIteratorFrame, TheModeRadiosEnableTheirGroupAndAnUnknownKindIsFilesOnly) {
  auto action = std::make_shared<TFileIterator>();
  TFileIteratorFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbFileSpec").Checked);
  EXPECT_TRUE(page.Control("edtFileSpec").Enabled);
  EXPECT_FALSE(page.Control("cmbFileSet").Enabled);
  EXPECT_EQ(page.Control("cmbAttributes").ItemIndex, 2);
  page.Control("rbFileSpec").Checked = false;
  page.Control("rbFileSet").Checked = true;
  page.UpdateActions();
  EXPECT_FALSE(page.Control("edtFileSpec").Enabled);
  EXPECT_TRUE(page.Control("chkRefreshAfter").Enabled);
  // This index stands for no known kind of entry. The write falls back to FilesOnly instead of
  // storing a number outside the enumeration.
  page.Control("cmbAttributes").ItemIndex = 7;
  page.WriteActionData(*action);
  EXPECT_TRUE(action->GetUseFileSet());
  EXPECT_EQ(action->GetIncludedAttributes(), TIncludedAttributes::FilesOnly);
}

TEST(FolderIteratorFrame, RecursionTicksThePath) {
  auto action = std::make_shared<TFolderIterator>();
  // The path starts off, so that its tick after the recursion click can only come from the
  // handler.
  action->SetIncludeFolderPath(false);
  TFolderIteratorFrame page;
  page.ReadActionData(*action);
  page.Control("chkRecurse").Checked = true;
  page.RecurseClicked();
  EXPECT_TRUE(page.Control("chkIncludePath").Checked);
  // The same link works the other way: dropping the path drops recursion too, so recursion without
  // the path cannot result from either click.
  page.Control("chkIncludePath").Checked = false;
  page.IncludePathClicked();
  EXPECT_FALSE(page.Control("chkRecurse").Checked);
}

TEST(ListIteratorPages, TheSeparatorEditCountsOnlyForACustomSeparator) {
  auto action = std::make_shared<TKWListIterator>();
  action->ListOfItems().Add("a");
  TListIteratorFrame details;
  details.ReadActionData(*action);
  EXPECT_EQ(details.Control("memItems").Items, std::vector<std::string>{"a"});
  // Assigning the items replaces the whole list, so "a" must be gone after the write. The expected
  // text below ends in a line break because each item is followed by one.
  details.Control("memItems").Items = {"x", "y"};
  details.WriteActionData(*action);
  EXPECT_EQ(action->GetListOfItems().Text(), "x\ny\n");
  // The fake is installed before ShowVariables so that the request is counted there and no real
  // editor is opened.
  testing::ScopedFileDialogs host;
  details.ShowVariables();
  EXPECT_EQ(host.dialogs->variableEditorShown, 1);

  // A second page works on the same action. It deals with the separator, while the first page
  // dealt with the items.
  TListIteratorSeparatorFrame separator;
  separator.ReadActionData(*action);
  EXPECT_TRUE(separator.Control("rbCRLF").Checked);
  EXPECT_FALSE(separator.Control("edtSeparator").Enabled);
  separator.Control("rbCRLF").Checked = false;
  separator.Control("rbCustom").Checked = true;
  separator.UpdateActions();
  EXPECT_TRUE(separator.Control("edtSeparator").Enabled);
  // The text counts because the custom radio is ticked: the write stores lsCharacter as the kind
  // of separator and ";" as the character itself.
  separator.Control("edtSeparator").Text = ";";
  separator.WriteActionData(*action);
  EXPECT_EQ(action->GetListSeparator(), lsCharacter);
  EXPECT_EQ(action->GetSeparatorChar(), ";");
}

// Four modes are shown with three radios and a box. owOverwrite and owReadOnly share rbOverwrite,
// and the box tells them apart.
struct ModeCase {
  TCopyOverwriteMode mode;
  const char* radio;
  bool readOnlyBox;
};

class FileSetCopyMoveModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(FileSetCopyMoveModes, ShowAsTheirRadioAndComeBack) {
  auto action = std::make_shared<TKWFileSetCopyMoveAction>();
  action->SetOverwriteMode(GetParam().mode);
  TFileSetCopyMoveFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control(GetParam().radio).Checked);
  EXPECT_EQ(page.Control("chkReadOnly").Checked, GetParam().readOnlyBox);
  // The box refines overwriting and nothing else, so it is enabled exactly when the row's radio is
  // rbOverwrite. The expectation is derived from the radio's name, which saves a further column.
  EXPECT_EQ(page.Control("chkReadOnly").Enabled, std::string(GetParam().radio) == "rbOverwrite");
  // The action's mode is changed behind the page's back, so the write has to rebuild the original
  // from the radios and the box. For owReadOnly that means combining rbOverwrite with the ticked
  // box.
  action->SetOverwriteMode(owFail);
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetOverwriteMode(), GetParam().mode);
}

// No name generator is given, so the generated tests are numbered by row: 0 for owFail up to 3 for
// owReadOnly.
INSTANTIATE_TEST_SUITE_P(Table, FileSetCopyMoveModes,
                         ::testing::Values(ModeCase{owFail, "rbFail", false}, ModeCase{owIgnore, "rbSkip", false},
                                           ModeCase{owOverwrite, "rbOverwrite", false},
                                           ModeCase{owReadOnly, "rbOverwrite", true}));

}  // namespace
}  // namespace quillon
