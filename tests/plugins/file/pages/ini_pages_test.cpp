// The ini actions' pages: a value carried over when the user switches its type, the typed
// value read and written back, the expand box only for text, and the write options hidden for
// Erase Ini File Section, which keeps only its file and section.
#include <gtest/gtest.h>

#include <string>

#include "plugins/file/ini/erase_ini_section_action.h"
#include "plugins/file/ini/read_ini_file_action.h"
#include "plugins/file/ini/write_ini_file_action.h"
#include "plugins/file/pages/read_ini_frame.h"
#include "plugins/file/pages/write_ini_frame.h"
#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

using IniPagesTest = TextActionTest;

// One row of the type switch table. The action starts with the stored text under the type "from";
// after the page has switched to the type "to" and written back, the action must hold "written".
// The name becomes part of the generated test's name, so it must be unique and made of letters and
// digits.
struct SwitchCase {
  const char* name;
  TIniValueType from;
  const char* stored;
  TIniValueType to;
  const char* written;
};

class IniTypeSwitchTest : public IniPagesTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(IniTypeSwitchTest, CarriesTheValueOver) {
  const SwitchCase& c = GetParam();
  auto action = Make<TWriteIniFileAction>();
  action->SetValueType(c.from);
  action->SetNewValue(c.stored);
  TWriteIniFrame page;
  page.ReadActionData(*action);
  // Stands for the user picking another type after the page was filled. The conversion therefore
  // works on what the page holds at that moment, and the write that follows stores the new type
  // together with the converted value.
  page.SelectValueType(c.to);
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetValueType(), c.to);
  EXPECT_EQ(action->GetNewValue(), c.written);
}

// Text becomes a true boolean when it says "true", ignoring case and outer spaces, so " TRUE "
// gives "True" while "yes" gives "False". Text that is no number becomes "0". Integers turn true
// only above zero: 3 gives "True", -3 gives "False". A boolean becomes "1" as an integer and is
// spelled with a capital as text, even when it was stored as "true".
INSTANTIATE_TEST_SUITE_P(Table, IniTypeSwitchTest,
                         ::testing::Values(SwitchCase{"TextTrueToBoolean", vtString, " TRUE ", vtBool, "True"},
                                           SwitchCase{"TextToBoolean", vtString, "yes", vtBool, "False"},
                                           SwitchCase{"TextToInteger", vtString, "12", vtInteger, "12"},
                                           SwitchCase{"WordToInteger", vtString, "twelve", vtInteger, "0"},
                                           SwitchCase{"BooleanToText", vtBool, "true", vtString, "True"},
                                           SwitchCase{"BooleanToInteger", vtBool, "true", vtInteger, "1"},
                                           SwitchCase{"IntegerToText", vtInteger, "7", vtString, "7"},
                                           SwitchCase{"PositiveToBoolean", vtInteger, "3", vtBool, "True"},
                                           SwitchCase{"NegativeToBoolean", vtInteger, "-3", vtBool, "False"}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

TEST_F(IniPagesTest, TheReadPageShowsTheDefaultInItsTypesControl) {
  // The variable is defined before the page reads the action, so the name the action refers to
  // exists when the combo is filled.
  Define("OUT");
  auto action = Make<TReadIniFileAction>();
  action->SetValueType(vtBool);
  action->SetDefaultValue("true");
  action->SetVariableName("OUT");
  TReadIniFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("chkValue").Visible);
  EXPECT_TRUE(page.Control("chkValue").Checked);
  EXPECT_EQ(page.Control("chkValue").Caption, "True");
  EXPECT_FALSE(page.Control("edtValue").Visible);
  EXPECT_FALSE(page.Control("chkExpandVariables").Enabled);
  // The list opens with an empty name, ahead of the defined variables, so the page can show an
  // action that has no variable.
  EXPECT_EQ(page.Control("cmbVariable").Items.front(), "");
  // The switch turns the ticked box into the text "True". That is why the default written below
  // has a capital although "true" was stored.
  page.SelectValueType(vtString);
  EXPECT_TRUE(page.Control("chkExpandVariables").Enabled);
  page.Control("chkExpandVariables").Checked = true;
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetDefaultValue(), "True");
  EXPECT_TRUE(action->GetExpandVariablesInValue());
  // The flag goes only with text.
  page.SelectValueType(vtInteger);
  // The text "True" is not a number, so switching it to an integer gives "0"; going straight from
  // the boolean would have given "1". The expand box was ticked while the type was text, and the
  // write clears the flag for the new type.
  page.WriteActionData(*action);
  EXPECT_FALSE(action->GetExpandVariablesInValue());
  EXPECT_EQ(action->GetDefaultValue(), "0");
}

TEST_F(IniPagesTest, EraseShowsOnlyTheFileAndTheSection) {
  auto action = Make<TEraseIniFileSectionAction>();
  action->SetIniFile("/x/a.ini");
  action->SetSection("S");
  TWriteIniFrame page;
  page.ReadActionData(*action);
  // Erasing shares the write page, so the controls it has no use for are hidden but can still be
  // looked up by name.
  EXPECT_FALSE(page.Control("pnlWriteOptions").Visible);
  EXPECT_FALSE(page.Control("edtValueName").Visible);
  EXPECT_FALSE(page.Control("edtValue").Visible);
  EXPECT_EQ(page.Control("edtIniFile").Text, "/x/a.ini");
  page.Control("edtSection").Text = "T";
  // The write has to work for an action that takes just a file and a section, with the value
  // controls hidden. The changed section must still arrive.
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetSection(), "T");
}

TEST_F(IniPagesTest, TheWritePageWritesItsOptions) {
  auto action = Make<TWriteIniFileAction>();
  TWriteIniFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("pnlWriteOptions").Visible);
  page.Control("edtValueName").Text = "K";
  // No type is selected first: the test relies on a new action starting out as text, whose value
  // lives in this edit and not in the check box.
  page.Control("edtValue").Text = "v";
  page.Control("chkAllowCreate").Checked = true;
  page.Control("chkDeleteIfBlank").Checked = true;
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetValueName(), "K");
  EXPECT_EQ(action->GetNewValue(), "v");
  EXPECT_TRUE(action->GetAllowCreate());
  EXPECT_TRUE(action->GetDeleteIfBlank());
}

}  // namespace
}  // namespace quillon
