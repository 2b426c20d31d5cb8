/*
 * Checks the editor registered for the ProjectFile property of TIncludeProjectAction. The fixture
 * has it made from the registration for a fresh action and uses file dialogs with prepared
 * answers. Each test sets the property and the answer, calls Edit, and then checks the dialog
 * request and the property.
 */
#include "core/actions/flowcontrol/project_file_name_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/actions/flowcontrol/include_project_action.h"
#include "core/actions/registered_editor_fixture.h"
#include "core/design/fake_design_host.h"

namespace quillon {
namespace {

// Pairs of a shown text and its patterns, separated by bars. The test compares the whole string,
// so the order of the pairs matters too.
constexpr const char* kProjectFilter =
    "Tessera Projects (*.tqp5, *.tqx5, *.tqz5)|*.tqp5;*.tqx5;*.tqz5|"
    "Uncompressed DSL Tessera Projects (*.tqp5)|*.tqp5|"
    "Uncompressed XML Tessera Projects (*.tqx5)|*.tqx5|"
    "Compressed Tessera Projects (*.tqz5)|*.tqz5";

// The editor made by the name registered for ProjectFile, as the IDE host would make it.
class ProjectFileEditor : public testing::RegisteredEditorFixture {
 protected:
  void SetUp() override {
    MakeRegisteredEditor(RegisterIncludeProjectAction, TIncludeProjectAction::StaticClass(), "ProjectFile",
                         action.get());
  }

  // The editor is given only a plain pointer to this action, so the fixture keeps it alive.
  std::shared_ptr<TIncludeProjectAction> action = std::make_shared<TIncludeProjectAction>();
  testing::ScopedFileDialogs host;
};

TEST_F(ProjectFileEditor, TheRegisteredNameOpensAnOpenDialogForTheProjectFormats) {
  EXPECT_EQ(editorName, "TKWFileNameEdit");
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(dynamic_cast<TKWFileNameEdit*>(editor.get()), nullptr);
  EXPECT_EQ(editor->GetAttributes(), kEditorAttributesDialog);

  action->ProjectFile = "/srv/projects/build.tqx5";
  host.dialogs->answer = {true, {"/srv/shared/common.tqz5"}, 4};
  editor->Edit();
  EXPECT_EQ(action->ProjectFile, "/srv/shared/common.tqz5");
  ASSERT_EQ(host.dialogs->requests.size(), 1u);
  const TFileDialogRequest& request = host.dialogs->requests[0];
  EXPECT_EQ(request.Kind, TFileDialogKind::Open);
  EXPECT_EQ(request.FileName, "/srv/projects/build.tqx5");
  EXPECT_EQ(request.InitialDir, "/srv/projects/");
  // The default extension stays the same although the current file ends in .tqx5.
  EXPECT_EQ(request.DefaultExt, ".tqp5");
  EXPECT_EQ(request.Filter, kProjectFilter);
  EXPECT_EQ(request.Title, "Select Project File");
}

TEST_F(ProjectFileEditor, ACancelledDialogLeavesTheProjectFile) {
  ASSERT_NE(editor, nullptr);
  action->ProjectFile = "%PROJDIR%/common.tqp5";
  // The answer still names a file, so the property is kept because of the false flag and not for
  // lack of a choice.
  host.dialogs->answer = {false, {"/srv/elsewhere.tqp5"}, 1};
  editor->Edit();
  EXPECT_EQ(host.dialogs->requests.size(), 1u);
  EXPECT_EQ(action->ProjectFile, "%PROJDIR%/common.tqp5");
}

}  // namespace
}  // namespace quillon
