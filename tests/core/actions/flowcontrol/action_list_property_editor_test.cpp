#include "core/actions/flowcontrol/action_list_property_editor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/action_service.h"
#include "core/actions/core_action_service.h"
#include "core/actions/flowcontrol/run_action_list_action.h"
#include "core/design/design_hooks.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/scripting/core_scripting_service.h"

namespace quillon {
namespace {

constexpr const char* kListID = "{6F1C2A9E-3B7D-4E0A-9C51-2D8B4F7A1E63}";

// Registers the action in a fresh registry whose host keeps the editor names it is handed,
// makes the editor by the name registered for ActionListID, and records the pages it opens.
class ActionListEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      action_service::RegisterTypes();
    } catch (const EIoCException&) {  // another suite of this process registered them
    }
    try {
      RegisterCoreScriptingService();  // the registration also exposes a method to scripts
    } catch (const EIoCException&) {
    }
    TActionServiceHost host;
    host.PropertyEditorRegistrar = [this](const std::string&, const TKWActionClass& cls, const std::string& property,
                                          const std::string& editor) {
      if (cls.ClassName() == "TRunActionListAction" && property == "ActionListID") editorName = editor;
    };
    SetActionServiceHost(std::move(host));
    action_service::Shutdown();
    RegisterRunActionListAction();
    editor = CreatePropertyEditor(editorName, action.get(),
                                  TRunActionListAction::StaticClass().FindProperty("ActionListID"));
    SetKWShowActionPropertiesMethod([this](const std::string& page) { pages.push_back(page); });
  }
  void TearDown() override {
    SetKWShowActionPropertiesMethod(nullptr);
    SetActionServiceHost({});
    action_service::Shutdown();
  }

  std::shared_ptr<TRunActionListAction> action = std::make_shared<TRunActionListAction>();
  std::string editorName;
  std::unique_ptr<TDCDsgnPropertyEditor> editor;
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
