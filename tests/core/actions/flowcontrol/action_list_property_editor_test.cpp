#include "core/actions/flowcontrol/action_list_property_editor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/flowcontrol/run_action_list_action.h"
#include "core/actions/registered_editor_fixture.h"
#include "core/design/design_hooks.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/scripting/core_scripting_service.h"

namespace quillon {
namespace {

constexpr const char* kListID = "{6F1C2A9E-3B7D-4E0A-9C51-2D8B4F7A1E63}";

// The editor made by the name registered for ActionListID, as the IDE host would make it; the
// pages it asks the host for are recorded.
class ActionListEditor : public testing::RegisteredEditorFixture {
 protected:
  void SetUp() override {
    try {
      RegisterCoreScriptingService();  // the registration also exposes a method to scripts
    } catch (const EIoCException&) {  // another suite of this process registered it
    }
    MakeRegisteredEditor(RegisterRunActionListAction, TRunActionListAction::StaticClass(), "ActionListID",
                         action.get());
    SetKWShowActionPropertiesMethod([this](const std::string& page) { pages.push_back(page); });
  }
  void TearDown() override {
    SetKWShowActionPropertiesMethod(nullptr);
    RegisteredEditorFixture::TearDown();
  }

  std::shared_ptr<TRunActionListAction> action = std::make_shared<TRunActionListAction>();
  std::vector<std::string> pages;
};

TEST_F(ActionListEditor, TheRegisteredNameShowsNoTextAndIgnoresTypedValues) {
  EXPECT_EQ(editorName, "TActionListPropertyEditor");
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(dynamic_cast<TActionListPropertyEditor*>(editor.get()), nullptr);
  EXPECT_EQ(editor->GetAttributes(), kEditorAttributesDialog);

  action->ActionListID = kListID;
  EXPECT_EQ(editor->GetValue(), "");
  editor->SetValue("{00000000-0000-0000-0000-000000000000}");
  editor->SetValue("");
  EXPECT_EQ(action->ActionListID, kListID);
}

// The button opens the action's properties through the host without naming a page (the
// chosen list's ID is no page name), with or without a list chosen, and leaves the list alone.
TEST_F(ActionListEditor, EditOpensTheActionsPropertiesThroughTheHost) {
  ASSERT_NE(editor, nullptr);
  editor->Edit();
  action->ActionListID = kListID;
  editor->Edit();
  EXPECT_EQ(pages, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(action->ActionListID, kListID);
}

}  // namespace
}  // namespace quillon
