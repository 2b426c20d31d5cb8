// The pages of the checksum, compare, date, disk, random and version-information actions, and
// the field-and-variable dialog: what each shows of the action and writes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugins/file/checksums/file_compare_action.h"
#include "plugins/file/checksums/file_crc_action.h"
#include "plugins/file/pages/checksum_frames.h"
#include "plugins/file/pages/date_diff_frame.h"
#include "plugins/file/pages/disk_free_space_frame.h"
#include "plugins/file/pages/extract_version_info_frame.h"
#include "plugins/file/pages/file_compare_frame.h"
#include "plugins/file/pages/get_date_time_frame.h"
#include "plugins/file/pages/variable_select_form.h"
#include "plugins/file/system/date_diff_action.h"
#include "plugins/file/system/date_time_action.h"
#include "plugins/file/system/disk_info_action.h"
#include "plugins/file/text/text_action_fixture.h"
#include "plugins/file/versioninfo/extract_version_info_action.h"

namespace quillon {
namespace {

// The dialog host is installed through a free function, so it is not part of the fixture and would
// go on answering in later tests. TearDown replaces it with an empty one, which counts as a
// cancelled dialog, before the base class cleans up.
class FactPagesTest : public TextActionTest {
 protected:
  void TearDown() override {
    SetVariableSelectDialogHost({});
    TextActionTest::TearDown();
  }
};

// A name missing from its list leaves that box at its default: CompanyName for the field and the
// blank entry for the variable. The blank first item stands for no variable, which is why
// ChosenVariable returns an empty string.
TEST_F(FactPagesTest, TheSelectFormKeepsItsDefaultsForNamesItDoesNotList) {
  Define("Ver");
  auto action = Make<TKWExtractFileVerInfoAction>();
  TVariableSelectForm form(*action);
  form.Select("Vendor", "Vanished");
  EXPECT_EQ(form.Field.Text, "CompanyName");
  EXPECT_EQ(form.ChosenVariable(), "");
  EXPECT_EQ(form.Variable.Items, (std::vector<std::string>{"", "Ver"}));
  form.Select("Product Version", "Ver");
  EXPECT_EQ(form.Field.Text, "Product Version");
  EXPECT_EQ(form.ChosenVariable(), "Ver");
}

// The field and variable strings are both input and output. They are overwritten only when the
// host returns true; with no host, or one returning false, the caller's values survive.
TEST_F(FactPagesTest, SelectVariableAnswersThroughTheHostAndCancelChangesNothing) {
  Define("Ver");
  auto action = Make<TKWExtractFileVerInfoAction>();
  std::string field = "Unknown";
  std::string variable = "Gone";
  EXPECT_FALSE(SelectVariable(*action, field, variable));  // no host: cancelled
  EXPECT_EQ(std::string(TVariableSelectForm::kCaption), "Edit");
  SetVariableSelectDialogHost([](TVariableSelectForm&) { return false; });
  EXPECT_FALSE(SelectVariable(*action, field, variable));
  EXPECT_EQ(field, "Unknown");
  EXPECT_EQ(variable, "Gone");
  // Accepting without touching the form still changes both strings, because the form never took
  // over the unlisted names. Unknown becomes CompanyName and Gone becomes empty, which are the
  // form's defaults.
  SetVariableSelectDialogHost([](TVariableSelectForm&) { return true; });
  EXPECT_TRUE(SelectVariable(*action, field, variable));
  EXPECT_EQ(field, "CompanyName");
  EXPECT_EQ(variable, "");
}

// The rows start as FileVersion, CompanyName. Moving row 1 up swaps them and the selection follows
// to row 0. The added row lands at index 2, where the dialog fills it in, and the write stores the
// rows from top to bottom.
TEST_F(FactPagesTest, TheVersionGridEditsTheListInRowOrder) {
  Define("A");
  Define("B");
  auto action = Make<TKWExtractFileVerInfoAction>();
  action->VerInfoList().Add("FileVersion=A");
  action->VerInfoList().Add("CompanyName=B");
  TExtractFileVersionInfoFrame page;
  page.ReadActionData(*action);
  ASSERT_EQ(page.Rows.size(), 2u);
  EXPECT_FALSE(page.Control("btnDelete").Enabled);
  page.SelectedRow = 1;
  page.MoveUp();
  EXPECT_EQ(page.SelectedRow, 0);
  SetVariableSelectDialogHost([](TVariableSelectForm& form) {
    form.Field.Text = "Comments";
    // The variable list opens with a blank item, so index 1 is the first real variable, A. That
    // gives the last line of the stored list, Comments=A.
    form.Variable.ItemIndex = 1;
    return true;
  });
  page.AddRow();
  page.EditRow(2);
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetVerInfoList().Text(), "CompanyName=B\nFileVersion=A\nComments=A\n");
}

// Two flags are spread over the radios. Fail and Inverted both true show as rbFailIfDifferent,
// while rbChildrenIfSame writes Fail false and keeps Inverted true. Changing either mapping alone
// would alter the meaning of a saved action when its page is opened and closed.
TEST_F(FactPagesTest, TheCompareRadiosStandForFailAndInverted) {
  auto action = Make<TKWFileCompareAction>();
  Set(*action, "Fail", "True");
  Set(*action, "Inverted", "True");
  TFileCompareFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbFailIfDifferent").Checked);
  EXPECT_FALSE(page.Control("rbFailIfSame").Checked);
  EXPECT_TRUE(page.Control("chkCompareMD5").Checked);
  page.Control("rbFailIfDifferent").Checked = false;
  page.Control("rbChildrenIfSame").Checked = true;
  page.WriteActionData(*action);
  // The results are read as properties by name, through the class information of TObject. GetOrd
  // gives a boolean as a number, so 0 is false and 1 is true.
  const auto& object = static_cast<const TObject&>(*action);
  EXPECT_EQ(object.ClassType().FindProperty("Fail")->GetOrd(object), 0);
  EXPECT_EQ(object.ClassType().FindProperty("Inverted")->GetOrd(object), 1);
}

TEST_F(FactPagesTest, TheCrcPageChoosesTheNumberBaseAndEnablesTheComparisons) {
  Define("SUM");
  auto action = Make<TKWFileCRCAction>();
  Set(*action, "KWVariable", "SUM");
  TFileCRCFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbHexadecimal").Checked);
  EXPECT_FALSE(page.Control("edtCompareToFile").Enabled);
  EXPECT_EQ(page.Control("cmbVariable").Text, "SUM");
  // The index is checked as well as the text, so SUM has to be an entry chosen from the list and
  // not just text shown in the box.
  EXPECT_GE(page.Control("cmbVariable").ItemIndex, 0);
  EXPECT_EQ(page.Control("chkFailIfDiffToSum").Caption, "Fail if CRC32 is different to CRC32");
  page.Control("rbDecimal").Checked = true;
  page.Control("chkFailIfDiffToFile").Checked = true;
  // The file box follows its tick only when UpdateActions runs; ticking chkFailIfDiffToFile alone
  // is not relied on to enable it.
  page.UpdateActions();
  EXPECT_TRUE(page.Control("edtCompareToFile").Enabled);
  page.WriteActionData(*action);
  const auto& object = static_cast<const TObject&>(*action);
  EXPECT_EQ(object.ClassType().FindProperty("UseDecimal")->GetOrd(object), 1);
  EXPECT_EQ(object.ClassType().FindProperty("FailIfDiffToFile")->GetOrd(object), 1);
}

// Three variables are defined, yet the start list offers only the blank entry and WHEN, the
// date-time one. The output list depends on the chosen format instead, so changing the format has
// to rebuild it.
TEST_F(FactPagesTest, TheDateDiffPageListsVariablesByOutputForm) {
  variables_->AddVariable("WHEN", "", btDateTime, "", "", false, false, false, "", "");
  Define("TEXT");
  Define("COUNT", "0", btInteger);
  auto action = Make<TDateDiffAction>();
  Set(*action, "EndDateSource", "dsVariable");
  Set(*action, "EndDateVariableName", "WHEN");
  Set(*action, "ResultVariableName", "TEXT");
  Set(*action, "TimeFormat", "ShortColon");
  TDateDiffActionFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("cmbStart").Items, (std::vector<std::string>{"", "WHEN"}));
  EXPECT_EQ(page.Control("lblExample").Caption, "1:5.023");
  EXPECT_EQ(page.Control("cmbOutput").Text, "TEXT");
  page.Control("cmbOutputFormat").ItemIndex = 3;  // Days
  // Setting the index does not stand in for the user's change event, so the handler is called by
  // hand. With Days chosen, the format type is locked, the earlier choice TEXT is dropped and the
  // integer COUNT is on offer.
  page.OutputFormatChanged();
  EXPECT_FALSE(page.Control("cmbFormatType").Enabled);
  EXPECT_EQ(page.Control("cmbOutput").Text, "");
  EXPECT_NE(std::find(page.Control("cmbOutput").Items.begin(), page.Control("cmbOutput").Items.end(), "COUNT"),
            page.Control("cmbOutput").Items.end());
  page.Control("rbEndVariable").Checked = false;
  page.Control("rbEndNow").Checked = true;
  page.WriteActionData(*action);
  const auto& object = static_cast<const TObject&>(*action);
  // The action still held WHEN from the setup. Writing with rbEndNow ticked must clear that name,
  // so that no unused variable stays behind in the action.
  EXPECT_EQ(object.ClassType().FindProperty("EndDateVariableName")->GetStr(object), "");
  // The stored result type has the same number as the list index, 3 for Days, so the order of the
  // list entries matters.
  EXPECT_EQ(object.ClassType().FindProperty("ResultType")->GetOrd(object), 3);
}

TEST_F(FactPagesTest, TheDateTimePageRefusesWithoutItsVariables) {
  variables_->AddVariable("WHEN", "", btDateTime, "", "", false, false, false, "", "");
  auto action = Make<TDateTimeAction>();
  Set(*action, "DateSource", "UseInputVariable");
  TGetDateTimeFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("cmbInputVariable").Enabled);
  EXPECT_FALSE(page.Control("dtpDate").Enabled);
  EXPECT_FALSE(page.Validate());
  // Validate gathers every problem before it refuses. Each message ends in its own line break, so
  // the two missing variables give two lines in one text.
  EXPECT_EQ(page.MessageText, "No Input variable selected\r\nNo Output variable selected\r\n");
  // A date-time output variable takes the value as it is, so the page names its type and locks the
  // format box.
  page.Control("cmbOutputVariable").Text = "WHEN";
  page.UpdateActions();
  EXPECT_EQ(page.Control("lblVariableType").Caption, "DateTime");
  EXPECT_FALSE(page.Control("edtFormat").Enabled);
  // With a specific date chosen, the input variable is no longer required. The output variable
  // alone is then enough for Validate to pass.
  page.Control("rbVariable").Checked = false;
  page.Control("rbSpecific").Checked = true;
  // Each picker value carries a part that must be ignored. The date brings a stray 0.75 (18:00)
  // and the time a stray day in 2000. The write joins the whole day of the first to the fraction
  // of the second, giving 6 May 2024 at 0.5, which is noon.
  page.PickedDate = EncodeDate(2024, 5, 6) + 0.75;
  page.PickedTime = EncodeDate(2000, 1, 1) + 0.5;
  EXPECT_TRUE(page.Validate());
  page.WriteActionData(*action);
  const auto& object = static_cast<const TObject&>(*action);
  EXPECT_EQ(object.ClassType().FindProperty("TheDate")->GetFloat(object), EncodeDate(2024, 5, 6) + 0.5);
}

TEST_F(FactPagesTest, TheDiskPageStoresCForAnEmptyLetter) {
  auto action = Make<TDiskInfoAction>();
  TDiskFreeSpaceFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbDriveLetter").Checked);
  EXPECT_EQ(page.Control("cmbDrive").Text, "C");
  EXPECT_EQ(page.Control("cmbDrive").Items.size(), 26u);
  // The letter is emptied after the page has shown C, so the C in the description has to come from
  // the write's fallback. The description is used to see which drive was stored.
  page.Control("cmbDrive").Text = "";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetDescription(), "Get Disk Free Space [ Drive C: ]");
}

}  // namespace
}  // namespace quillon
