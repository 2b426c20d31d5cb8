// The attribute, touch and existence pages: the groups' order against the settings', the
// radio pairs, the date and time written back, and the variable list's rules.
#include "plugins/file/pages/file_attribute_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/base/datetime.h"
#include "plugins/file/files/file_attribute_editor.h"
#include "plugins/file/files/file_attributes_action.h"
#include "plugins/file/files/file_exists_action.h"
#include "plugins/file/files/touch_files_action.h"
#include "plugins/file/pages/check_file_frame.h"
#include "plugins/file/pages/touch_frame.h"

namespace quillon {
namespace {

// The groups run none, clear, set, so asClear shows as index 1 and asSet as index 2. The property
// editor lists Set before Clear, so an index from one must not be used for the other.
TEST(FileAttributeFrame, GroupsShowTheSettingsAndTheModeEnablesItsControls) {
  TSetFileAttributesAction action;
  action.ReadOnly = asSet;
  action.Archive = asClear;
  TFileAttributeFrame page;
  page.ReadActionData(action);
  EXPECT_EQ(page.Control("rgReadOnly").ItemIndex, 2);
  EXPECT_EQ(page.Control("rgArchive").ItemIndex, 1);
  EXPECT_EQ(page.Control("rgHidden").ItemIndex, 0);
  EXPECT_TRUE(page.Control("rbFileSpec").Checked);
  EXPECT_TRUE(page.Control("chkRecurse").Enabled);
  EXPECT_FALSE(page.Control("cmbFileSet").Enabled);

  // Both radios are set by hand, then UpdateActions moves the enabled state across. In file set
  // mode the set list opens, while recurse and fail-if-not-found are locked.
  page.Control("rbFileSpec").Checked = false;
  page.Control("rbFileSet").Checked = true;
  page.UpdateActions();
  EXPECT_FALSE(page.Control("chkRecurse").Enabled);
  EXPECT_FALSE(page.Control("chkFailIfNotFound").Enabled);
  EXPECT_TRUE(page.Control("cmbFileSet").Enabled);
  page.Control("cmbFileSet").Text = "Logs";
  // One group is raised to set, one is put back to none, and Archive is left alone. Archive must
  // come back as asClear, which shows that an untouched group survives reading and writing.
  page.Control("rgSystem").ItemIndex = 2;
  page.Control("rgReadOnly").ItemIndex = 0;
  page.WriteActionData(action);
  EXPECT_TRUE(action.UseFileSet);
  EXPECT_EQ(action.FileSetName, "Logs");
  EXPECT_EQ(action.SystemFile, asSet);
  EXPECT_EQ(action.ReadOnly, asNone);
  EXPECT_EQ(action.Archive, asClear);
}

TEST(FileAttributeEditor, TypedTextIsTakenWithoutRegardToCase) {
  TSetFileAttributesAction action;
  const TPropertyInfo* property = action.ClassType().FindProperty("Hidden");
  // ASSERT stops the test here if the name is not found, before the editor is built on a null
  // property.
  ASSERT_NE(property, nullptr);
  TFileAttributeEditor editor(&action, property);
  EXPECT_EQ(editor.GetValues(), (std::vector<std::string>{"Don't Touch", "Set", "Clear"}));
  editor.SetValue("clear");
  EXPECT_EQ(action.Hidden, asClear);
  EXPECT_EQ(editor.GetValue(), "Clear");
  editor.SetValue("SeT");
  EXPECT_EQ(action.Hidden, asSet);
  // Unrecognised text is not ignored: it resets the attribute to asNone even though asSet was
  // stored just before.
  editor.SetValue("anything");
  EXPECT_EQ(action.Hidden, asNone);
}

// One date-time value is split over two text boxes on reading and joined again on writing. Both
// halves are changed, so a write that kept either old part would fail the comparison.
TEST(TouchFrame, WritesTheCalendarsDateAndThePickersTime) {
  TTouchFilesAction action;
  action.DateTime = EncodeDateTime(2024, 1, 31, 13, 37, 21, 0);
  TTouchFrame page;
  page.ReadActionData(action);
  EXPECT_EQ(page.Control("dtpDate").Text, "2024-01-31");
  EXPECT_EQ(page.Control("dtpTime").Text, "13:37:21");
  page.Control("dtpDate").Text = "2023-12-24";
  page.Control("dtpTime").Text = "08:09:10";
  page.Control("rgTouch").ItemIndex = 2;
  page.WriteActionData(action);
  // The value is a floating-point day count with the time as its fraction, so the comparison
  // allows for rounding in the last bits.
  EXPECT_DOUBLE_EQ(action.DateTime, EncodeDateTime(2023, 12, 24, 8, 9, 10, 0));
  EXPECT_EQ(action.TouchOperation, toFilesDirs);
  // Text that is not a date must raise EKWException rather than store some substitute date.
  page.Control("dtpDate").Text = "soon";
  EXPECT_THROW(page.WriteActionData(action), EKWException);
}

TEST(TouchFrame, UseNowAndTheVariableListExcludeEachOther) {
  TTouchFilesAction action;
  TTouchFrame page;
  page.ReadActionData(action);
  // The list is filled by hand after the read, which gives the page a variable to choose without
  // defining one. Index 0 stays blank and means no variable.
  page.Control("cmbVariable").Items = {"", "Stamp"};
  page.Control("chkUseNow").Checked = true;
  page.Control("cmbVariable").ItemIndex = 1;
  // Use-now and a variable are both selected at this point. The handler called last decides:
  // VariableChosen unticks use-now, and UseNowClicked further down returns the list to its blank
  // entry, so an empty name is written.
  page.VariableChosen();
  EXPECT_FALSE(page.Control("chkUseNow").Checked);
  EXPECT_EQ(page.Control("cmbVariable").Text, "Stamp");
  page.Control("chkUseNow").Checked = true;
  page.UseNowClicked();
  EXPECT_EQ(page.Control("cmbVariable").ItemIndex, 0);
  page.WriteActionData(action);
  EXPECT_TRUE(action.UseNow);
  EXPECT_EQ(action.VariableName, "");
}

// The group's indexes are missing, exists, ignore. A new action shows index 0; writing index 1
// gives feFailIfExists and index 2 gives feIgnore, so reordering the entries would change what is
// stored.
TEST(CheckFileFrame, TheFailRuleListsMissingFirst) {
  TFileExistsAction action;
  TCheckFileFrame page;
  page.ReadActionData(action);
  EXPECT_EQ(page.Control("rgFailIf").ItemIndex, 0);
  EXPECT_EQ(page.Control("cmbFileSet").Items.front(), "");
  page.Control("rgFailIf").ItemIndex = 1;
  page.WriteActionData(action);
  EXPECT_EQ(action.ExistsMode, feFailIfExists);
  page.Control("rgFailIf").ItemIndex = 2;
  // Clearing this radio is enough to turn UseFileSpec off; the test ticks no other radio in its
  // place.
  page.Control("rbFileSpec").Checked = false;
  page.WriteActionData(action);
  EXPECT_EQ(action.ExistsMode, feIgnore);
  EXPECT_FALSE(action.UseFileSpec);
}

}  // namespace
}  // namespace quillon
