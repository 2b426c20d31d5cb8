// The variable INI actions' pages and the Log Variable Values page: the grid of variables with
// their types and the count of those selected, the load options read back with failing first,
// and the check list that keeps only current variable names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "plugins/file/pages/log_var_frame.h"
#include "plugins/file/pages/variables_options_frames.h"
#include "plugins/file/pages/variables_save_load_form.h"
#include "plugins/file/text/text_action_fixture.h"
#include "plugins/file/variables/log_variables_action.h"
#include "plugins/file/variables/variables_load_action.h"
#include "plugins/file/variables/variables_save_action.h"

namespace quillon {
namespace {

using VariablesPagesTest = TextActionTest;

// Checks the pages that choose variables for loading, saving and logging. The actions hold their
// choice as lists of names, and for loading a second list gives the type at the same position.
// Reading matches those names against the variables defined now and marks them on the page;
// writing rebuilds the lists from the marks. The options pages turn pairs of Booleans into radios
// and inverted check boxes.
TEST_F(VariablesPagesTest, TheGridChecksListedVariablesWithTheirTypes) {
  Define("A");
  Define("B");
  Define("C");
  auto action = Make<TKWVariablesLoadAction>();
  // The names are out of order and one is in the wrong case. Types go by position, so c is an
  // integer and A a Boolean.
  action->GetVariables()->SetText("c\nA");
  action->GetVariableTypes()->SetText("INTEGER\nboolean");
  TVariablesSaveLoadForm page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("colType").Visible);
  EXPECT_FALSE(page.Control("chkSaveAll").Visible);
  EXPECT_EQ(page.Control("lblSelected").Caption, "2 variables selected");
  std::vector<std::string> checked;
  for (const auto& row : page.Rows()) {
    if (row.Checked) checked.push_back(row.Variable + ":" + row.Type);
  }
  // Rows follow the grid's order, not the stored one, and show the variable's and the type's own
  // spelling. Each type must stay with its name through that change of order.
  EXPECT_EQ(checked, (std::vector<std::string>{"A:Boolean", "C:Integer"}));
  page.SetChecked(1, true);  // B
  // SetChecked refreshes the count at once, with no UpdateActions in between.
  EXPECT_EQ(page.Control("lblSelected").Caption, "3 variables selected");
  page.WriteActionData(*action);
  ASSERT_EQ(action->GetVariables()->Count(), 3);
  EXPECT_EQ((*action->GetVariables())[0], "A");
  EXPECT_EQ((*action->GetVariables())[2], "C");
  // Position 1 is now B, which had no stored type and gets "String". The lists are still parallel
  // after writing.
  EXPECT_EQ((*action->GetVariableTypes())[1], "String");
}

TEST_F(VariablesPagesTest, TheSavePageOffersSaveAllInsteadOfTypes) {
  auto action = Make<TKWVariablesSaveAction>();
  TVariablesSaveLoadForm page;
  page.ReadActionData(*action);
  // Saving needs no types, so the type column is hidden here, while the load page hides the save
  // all box instead.
  EXPECT_FALSE(page.Control("colType").Visible);
  EXPECT_EQ(page.Control("lblSelected").Caption, "0 variables selected");
  page.Control("chkSaveAll").Checked = true;
  page.WriteActionData(*action);
  EXPECT_TRUE(action->GetSaveAll());
}

TEST_F(VariablesPagesTest, LoadOptionsReadFailingBeforeWriting) {
  auto action = Make<TKWVariablesLoadAction>();
  // Failing is already on in a new action. With creating on as well, both radios could claim to be
  // chosen, and the page must show failing, so just one radio is checked.
  action->SetCreateVarInINIifNotExists(true);
  action->SetIgnoreFileNotFound(true);
  TVariablesLoadOptionsFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbFail").Checked);
  EXPECT_FALSE(page.Control("rbWrite").Checked);
  // The box is the reverse of the property: ignoring a missing file shows as unchecked, and
  // checking it below stores false.
  EXPECT_FALSE(page.Control("chkFailIfFileNotFound").Checked);
  page.Control("rbFail").Checked = false;
  page.Control("rbWrite").Checked = true;
  page.Control("chkFailIfFileNotFound").Checked = true;
  page.WriteActionData(*action);
  // The one radio choice writes both Booleans, which removes the overlap set up at the start.
  EXPECT_FALSE(action->GetFailIfVariableNotInIniFile());
  EXPECT_TRUE(action->GetCreateVarInINIifNotExists());
  EXPECT_FALSE(action->GetIgnoreFileNotFound());
}

TEST_F(VariablesPagesTest, TheSaveOptionsEditTheKey) {
  auto action = Make<TKWVariablesSaveAction>();
  TVariablesSaveOptionsFrame page;
  page.ReadActionData(*action);
  // Nothing is set before the read, so the section name and the erase choice are those of a new
  // action.
  EXPECT_EQ(page.Control("edtSectionName").Text, "DIVurorizav");
  EXPECT_TRUE(page.Control("chkEraseSection").Checked);
  page.Control("edtEncryptionKey").Text = "k";
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetEncryptionKey(), "k");
}

TEST_F(VariablesPagesTest, TheLogPageKeepsOnlyCurrentNames) {
  Define("A");
  Define("B");
  auto action = Make<TKWLogVariablesAction>();
  // No variable called Pointer is defined, so that entry cannot be checked and only B is selected.
  action->GetVariablesToLog()->SetText("%Pointer%\nB");
  TLogVarFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("clbVariables").Enabled);
  EXPECT_EQ(page.Control("clbVariables").Selected.size(), 1u);
  page.WriteActionData(*action);
  // Writing stores just the checked names, so an entry that was dropped on reading is gone from
  // the action afterwards.
  EXPECT_EQ(action->GetVariablesToLog()->Count(), 1);
  EXPECT_EQ((*action->GetVariablesToLog())[0], "B");
  page.CheckAll(true);
  page.Control("rbAll").Checked = true;
  page.Control("rbSelected").Checked = false;
  page.UpdateActions();
  EXPECT_FALSE(page.Control("clbVariables").Enabled);
  EXPECT_FALSE(page.Control("btnCheckAll").Enabled);
  page.WriteActionData(*action);
  EXPECT_TRUE(action->GetLogAllVariables());
  // CheckAll selected A and B. Logging all variables disables the list, but its selection is still
  // written and is there if the user switches back.
  EXPECT_EQ(action->GetVariablesToLog()->Count(), 2);
}

}  // namespace
}  // namespace quillon
