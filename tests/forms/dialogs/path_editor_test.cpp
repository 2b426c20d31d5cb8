/*
 * Checks the dialog that splits a path string at a separator, lets the entries be edited and joins
 * them again. Some tests build the model and call its methods in place of clicks; others go
 * through EditPath, where a drive callback on the scoped host receives the shown model and its
 * return value confirms or cancels. Edits stay in the model until EditPath is confirmed, and then
 * reach the caller's string. The scoped hosts record what was shown, boxed or asked for, and the
 * tests read those records afterwards. Button states are read after a call to UpdateActions, which
 * the tests make by hand.
 */
#include "forms/dialogs/path_editor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/design/fake_design_host.h"
#include "core/expr/expression_engine.h"
#include "forms/dialogs/dialog_host.h"

namespace quillon {
namespace {

using Entries = std::vector<std::string>;

struct SplitCase {
  const char* text;
  Entries entries;
  const char* joined;  // what the dialog gives back untouched
};

class SplittingAPath : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplittingAPath, GivesTheEntriesAndJoinsThemAgain) {
  TKWPathEdit dialog(GetParam().text, ';');
  EXPECT_EQ(dialog.lstSPath.Items, GetParam().entries);
  EXPECT_EQ(dialog.GetSearchPath(), GetParam().joined);
}

// Empty text gives no entries, not one empty entry. An empty entry at the front or in the middle
// is kept: ";a" splits into "" and "a" and joins to ";a" again.
INSTANTIATE_TEST_SUITE_P(PathEditor, SplittingAPath,
                         ::testing::Values(SplitCase{"", {}, ""}, SplitCase{"C:\\A;C:\\B", {"C:\\A", "C:\\B"}, "C:\\A;C:\\B"},
                                           SplitCase{"a;;b", {"a", "", "b"}, "a;;b"},
                                           // The empty remainder is dropped: "a;" does not come back.
                                           SplitCase{"a;", {"a"}, "a"}, SplitCase{";a", {"", "a"}, ";a"}));

class PathEditor : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so a drive callback set in one test is not carried
  // over into the next.
  testing::ScopedDialogHost host;
};

TEST_F(PathEditor, MovingTheSecondUpAndConfirmingSwapsThem) {
  std::string path = "C:\\A;C:\\B";
  host.drive = [](TDialogModel& model) {
    // The cast to a reference throws std::bad_cast if some other dialog is shown, so the test
    // fails at once instead of going on with the wrong model.
    auto& dialog = dynamic_cast<TKWPathEdit&>(model);
    dialog.ClickEntry(1);
    dialog.MoveUp();
    // The selection travels with the moved entry, from index 1 to 0.
    EXPECT_EQ(dialog.lstSPath.ItemIndex, 0);
    return true;
  };
  EXPECT_TRUE(EditPath(nullptr, path, "Files to compile", "Files", "*.*", 0, ';', poSelectFile, false));
  EXPECT_EQ(path, "C:\\B;C:\\A");
  EXPECT_EQ(host.shown, (Entries{"TKWPathEdit"}));
}

TEST_F(PathEditor, CancelKeepsTheCallersTextAfterEdits) {
  std::string path = "x,y";
  host.drive = [](TDialogModel& model) {
    auto& dialog = dynamic_cast<TKWPathEdit&>(model);
    EXPECT_EQ(dialog.Caption(), "Namespaces");
    EXPECT_EQ(dialog.groupBox.Caption, "Names");
    EXPECT_FALSE(dialog.txtEditPath.Visible);
    dialog.ClickEntry(0);
    // Leaves just "y" in the model. The callback then returns false, so the caller's "x,y" must
    // not see this edit.
    dialog.Delete();
    return false;
  };
  EXPECT_FALSE(EditPath(nullptr, path, "Namespaces", "Names", "", 0, ',', poSelectDir, true));
  EXPECT_EQ(path, "x,y");
}

TEST_F(PathEditor, ADuplicateIgnoringCaseIsRefusedWithABox) {
  TKWPathEdit dialog("C:\\A", ';');
  // Differs from the entry in letter case alone, so a comparison with case would let it in.
  dialog.txtEditPath.Text = "c:\\a";
  dialog.Add();
  EXPECT_EQ(dialog.lstSPath.Items, (Entries{"C:\\A"}));
  EXPECT_EQ(host.boxes, (Entries{"You can't add duplicate items"}));
  // A refusal does not block the next Add. One that succeeds also empties the field.
  dialog.txtEditPath.Text = "C:\\B";
  dialog.Add();
  EXPECT_EQ(dialog.lstSPath.Items, (Entries{"C:\\A", "C:\\B"}));
  EXPECT_EQ(dialog.txtEditPath.Text, "");
}

TEST_F(PathEditor, ReplaceTakesADuplicateAndDeleteSelectsTheNewLast) {
  TKWPathEdit dialog("a;b;c", ';');
  dialog.ClickEntry(0);
  dialog.txtEditPath.Text = "b";
  // Replace does not make the duplicate check that Add makes, so "b" may stand twice.
  dialog.Replace();
  EXPECT_EQ(dialog.lstSPath.Items, (Entries{"b", "b", "c"}));
  dialog.ClickEntry(2);
  // Key 46 on the list deletes the selected entry. Index 2 no longer exists among the two that are
  // left, so the selection falls back to index 1. The two Delete calls below therefore need no
  // click: the selection goes to 0 and then to -1 once the list is empty.
  dialog.ListKeyUp(46);
  EXPECT_EQ(dialog.lstSPath.Items, (Entries{"b", "b"}));
  EXPECT_EQ(dialog.lstSPath.ItemIndex, 1);
  dialog.Delete();
  dialog.Delete();
  EXPECT_EQ(dialog.lstSPath.ItemIndex, -1);
  EXPECT_EQ(dialog.GetSearchPath(), "");
}

TEST_F(PathEditor, ButtonsFollowTheSelectionAndTheField) {
  TKWPathEdit dialog("a;b;c", ';');
  // Nothing is selected and the field is empty, so there is nothing to delete and nothing to add.
  dialog.UpdateActions();
  EXPECT_FALSE(dialog.btnDelete.Enabled);
  EXPECT_FALSE(dialog.btnAdd.Enabled);
  // Nothing is typed before this click, and yet Replace becomes enabled. It takes the emptied
  // field further down to disable it again, although an entry is still selected then.
  dialog.ClickEntry(2);
  dialog.UpdateActions();
  EXPECT_TRUE(dialog.btnMoveUp.Enabled);
  EXPECT_FALSE(dialog.btnMoveDown.Enabled);
  EXPECT_TRUE(dialog.btnReplace.Enabled);
  dialog.ClickEntry(0);
  dialog.txtEditPath.Text.clear();
  dialog.UpdateActions();
  EXPECT_FALSE(dialog.btnMoveUp.Enabled);
  EXPECT_TRUE(dialog.btnMoveDown.Enabled);
  EXPECT_FALSE(dialog.btnReplace.Enabled);
}

TEST_F(PathEditor, BrowsingAsksForAFolderOrAFileWithTheFilter) {
  testing::ScopedFileDialogs dialogs;
  // The answers are used in order, one for each Browse: first the folder, then the file.
  dialogs.dialogs->answers = {{true, {"/srv/lib"}, 1}, {true, {"/srv/app.ico"}, 1}};
  TKWPathEdit dialog("", ';');
  dialog.txtEditPath.Text = "/srv";
  dialog.Browse();
  EXPECT_EQ(dialog.txtEditPath.Text, "/srv/lib");
  // Until this call the dialog has its starting options, with which Browse asks for a folder.
  dialog.SetOptions(poSelectFile);
  dialog.SetFileSpec("*.ico");
  dialog.Browse();
  EXPECT_EQ(dialog.txtEditPath.Text, "/srv/app.ico");
  // Stops the test if a request is missing, because the lines below index into the records.
  ASSERT_EQ(dialogs.dialogs->requests.size(), 2u);
  EXPECT_EQ(dialogs.dialogs->requests[0].Kind, TFileDialogKind::Folder);
  EXPECT_EQ(dialogs.dialogs->requests[0].Title, "Select Directory");
  EXPECT_EQ(dialogs.dialogs->requests[1].Title, "Select File");
  EXPECT_EQ(dialogs.dialogs->requests[1].Filter, "*.ico");
  // The second request starts from the field's text, which by then is the answer to the first one.
  EXPECT_EQ(dialogs.dialogs->requests[1].FileName, "/srv/lib");
}

// Fails on one marker and leaves other text to the fake, so a single expander can give both a good
// hint and an error. It throws whatever raise says.
class FailingExpander : public testing::FakeExpander {
 public:
  std::string ExpandString(std::string_view text, bool raise) override {
    if (text.find("%bad%") != std::string_view::npos) throw EInvalidExpressionException("Unknown variable: bad");
    return FakeExpander::ExpandString(text, raise);
  }
};

TEST_F(PathEditor, HintsShowTheExpandedTextOrTheErrorOnLightRed) {
  TKWPathEdit dialog("", ';');
  // Without an expander the text is shown as it stands, variables included.
  EXPECT_EQ(dialog.HintFor("%root%\\bin").Text, "%root%\\bin");
  auto expander = std::make_shared<FailingExpander>();
  expander->variables["root"] = "/opt";
  dialog.SetExpander(expander);
  const TPathEditHint good = dialog.HintFor("%root%/bin");
  EXPECT_EQ(good.Text, "/opt/bin");
  EXPECT_EQ(good.Colour, TKWPathEdit::kDefaultHintColour);
  // The exception does not leave HintFor: its message becomes the hint text, and the colour tells
  // it from a normal hint.
  const TPathEditHint bad = dialog.HintFor("%bad%");
  EXPECT_EQ(bad.Text, "Unknown variable: bad");
  EXPECT_EQ(bad.Colour, 0x8080FF);
}

}  // namespace
}  // namespace quillon
