// The registry actions' page and root editor: the page adapts to the action's type, shows a
// root it does not list as the first, keeps the first variable when the stored one is gone,
// and ticking "Delete Key" swaps the value name for recursion; the editor takes only its names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/base/reflection/class_info.h"
#include "plugins/file/pages/read_registry_frame.h"
#include "plugins/file/registry/delete_reg_value_action.h"
#include "plugins/file/registry/read_reg_value_action.h"
#include "plugins/file/registry/reg_root_editor.h"
#include "plugins/file/registry/set_reg_value_action.h"
#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

using RegistryPageTest = TextActionTest;

TEST_F(RegistryPageTest, AStoredRootItDoesNotListShowsAsTheFirst) {
  auto action = Make<TReadRegValueAction>();
  // This root is not among the ones the combo offers. The page falls back to index 0 and so shows
  // HKEY_CLASSES_ROOT, instead of leaving the combo without a selection.
  action->SetRegRoot(HKEY_PERFORMANCE_DATA);
  TReadRegistryFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("cmbRoot").ItemIndex, 0);
  EXPECT_EQ(page.Control("cmbRoot").Items[0], "HKEY_CLASSES_ROOT");
  // Reading again on the same page must replace the fallback. HKEY_CURRENT_CONFIG is the fifth
  // entry, hence index 4.
  action->SetRegRoot(HKEY_CURRENT_CONFIG);
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("cmbRoot").ItemIndex, 4);
}

TEST_F(RegistryPageTest, ReadPicksTheFirstVariableWhenTheStoredOneIsGone) {
  Define("Alpha");
  Define("Beta");
  auto action = Make<TReadRegValueAction>();
  // No variable of this name is defined, so the combo cannot select the stored one.
  action->SetKWVariable("Gone");
  TReadRegistryFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("cmbVariable").Visible);
  EXPECT_FALSE(page.Control("edtValue").Visible);
  EXPECT_FALSE(page.Control("chkAllowCreate").Visible);
  // A failed check ends the test here, because Items[0] is read below and needs a list that is not
  // empty.
  ASSERT_EQ(page.Control("cmbVariable").ItemIndex, 0);
  page.WriteActionData(*action);
  // Merely reading and writing the page replaces "Gone" with a variable that exists. Comparing
  // with the first item, not with "Alpha", keeps the test free of any assumption about the order
  // of the list.
  EXPECT_EQ(action->GetKWVariable(), page.Control("cmbVariable").Items[0]);
  // An index of -1 means that nothing is selected. The write turns it into an empty name and does
  // not use it to index the items.
  page.Control("cmbVariable").ItemIndex = -1;
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetKWVariable(), "");
}

TEST_F(RegistryPageTest, SetWritesItsValueTypeAndKeyCreation) {
  auto action = Make<TSetRegValueAction>();
  TReadRegistryFrame page;
  page.ReadActionData(*action);
  // The same check box serves two actions under different captions: here it permits creating the
  // key, while for deletion it reads "Delete Key". The caption and the property it writes depend
  // on the type of the action that was read.
  EXPECT_EQ(page.Control("chkAllowCreate").Caption, "Allow create key");
  EXPECT_TRUE(page.Control("edtValue").Visible);
  EXPECT_EQ(page.Control("cmbValueType").ItemIndex, 1);
  page.Control("cmbRoot").ItemIndex = 1;
  // The third item maps to rtDWord. The value itself stays text, so "5" comes back as a string
  // even for this numeric type.
  page.Control("cmbValueType").ItemIndex = 2;
  page.Control("edtValue").Text = "5";
  page.Control("chkAllowCreate").Checked = true;
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetRegRoot(), HKEY_CURRENT_USER);
  EXPECT_EQ(action->GetRegValType(), rtDWord);
  EXPECT_EQ(action->GetRegValue(), "5");
  EXPECT_TRUE(action->GetAllowCreateKey());
}

TEST_F(RegistryPageTest, TickingDeleteKeyDisablesTheValueNameAndEnablesRecursion) {
  auto action = Make<TDeleteRegValueAction>();
  TReadRegistryFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("chkAllowCreate").Caption, "Delete Key");
  EXPECT_FALSE(page.Control("cmbValueType").Visible);
  EXPECT_TRUE(page.Control("edtValueName").Enabled);
  EXPECT_FALSE(page.Control("chkRecursive").Enabled);
  // Deleting the whole key makes a single value name pointless and recursion meaningful, so the
  // two controls trade their enabled states once UpdateActions has run.
  page.Control("chkAllowCreate").Checked = true;
  page.UpdateActions();
  EXPECT_FALSE(page.Control("edtValueName").Enabled);
  EXPECT_TRUE(page.Control("chkRecursive").Enabled);
  page.Control("chkRecursive").Checked = true;
  page.WriteActionData(*action);
  EXPECT_TRUE(action->GetDeleteKey());
  EXPECT_TRUE(action->GetRecursive());
}

TEST_F(RegistryPageTest, TheRootEditorTakesOnlyItsFiveNames) {
  auto action = Make<TSetRegValueAction>();
  const TPropertyInfo* property = action->ClassType().FindProperty("RegRoot");
  // The property is dereferenced and handed to the editor below, so the test has to stop here if
  // the class does not publish it.
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->TypeName(), "HKEY");
  // The editor is given a plain pointer to the action, which the test keeps alive for as long as
  // the editor is used.
  TRegRootPropertyEditor editor(action.get(), property);
  EXPECT_EQ(editor.GetValues().size(), 5u);
  EXPECT_EQ(editor.GetValue(), "HKEY_LOCAL_MACHINE");
  editor.SetValue("HKEY_USERS");
  EXPECT_EQ(action->GetRegRoot(), HKEY_USERS);
  // Names are matched exactly. A lower-case name, an abbreviation, a root outside the five and an
  // empty string are all ignored without an error, and the root set before them stays.
  for (const char* ignored : {"hkey_current_user", "HKCU", "HKEY_PERFORMANCE_DATA", ""}) {
    editor.SetValue(ignored);
    EXPECT_EQ(action->GetRegRoot(), HKEY_USERS) << ignored;
  }
  // For a root outside its names the editor reports an empty string, whereas the page shows its
  // first entry for such a root.
  action->SetRegRoot(HKEY_DYN_DATA);
  EXPECT_EQ(editor.GetValue(), "");
}

}  // namespace
}  // namespace quillon
