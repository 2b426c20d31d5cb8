/*
 * Checks which editors the file package registers for two properties of the run-program action,
 * and what those editors do. Each test has the fixture register the package and build the editor
 * for one property, scripts the dialog's answer, calls Edit, and then reads both the property and
 * the recorded dialog request. The answer must be in place before Edit, which asks for it at once.
 */
#include "plugins/file/run_program_editors.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/actions/registered_editor_fixture.h"
#include "core/design/fake_design_host.h"
#include "core/stepping/package_load_context.h"
#include "plugins/file/kwfile_registration.h"
#include "plugins/file/run_program_action.h"

namespace quillon {
namespace {

// Passed as a function to the fixture, so both tests build their editor from the same
// registration.
void RegisterAsIDE() {
  TPackageLoadContext ide(true);
  RegisterKWFilePackage(ide);
}

class RunProgramEditors : public testing::RegisteredEditorFixture {
 protected:
  std::shared_ptr<TRunProgramAction> action = std::make_shared<TRunProgramAction>();
  testing::ScopedFileDialogs host;
};

TEST_F(RunProgramEditors, TheProgramIsChosenInAnOpenDialogForPrograms) {
  MakeRegisteredEditor(RegisterAsIDE, TRunProgramAction::StaticClass(), "ProgramName", action.get());
  EXPECT_EQ(editorName, "TRunProgEditor");
  ASSERT_NE(dynamic_cast<TRunProgEditor*>(editor.get()), nullptr);
  action->SetProgramName("/usr/bin/env");
  // Accepts the dialog with one file; the path differs from the one set above, so the property
  // shows whether the answer was written back.
  host.dialogs->answer = {true, {"/usr/local/bin/tool"}, 2};
  editor->Edit();
  EXPECT_EQ(action->GetProgramName(), "/usr/local/bin/tool");
  ASSERT_EQ(host.dialogs->requests.size(), 1u);
  EXPECT_EQ(host.dialogs->requests[0].Title, "Select Program File");
  EXPECT_EQ(host.dialogs->requests[0].Filter, "Program Files (*.exe)|*.exe|All Files (*.*)|*.*");
  EXPECT_EQ(host.dialogs->requests[0].DefaultExt, ".exe");
}

TEST_F(RunProgramEditors, TheStartFolderIsChosenInAFolderDialog) {
  MakeRegisteredEditor(RegisterAsIDE, TRunProgramAction::StaticClass(), "StartInDir", action.get());
  EXPECT_EQ(editorName, "TStartDirectoryEditor");
  ASSERT_NE(dynamic_cast<TStartDirectoryEditor*>(editor.get()), nullptr);
  host.dialogs->answer = {true, {"/srv/work"}, 1};
  editor->Edit();
  EXPECT_EQ(action->GetStartInDir(), "/srv/work");
  ASSERT_EQ(host.dialogs->requests.size(), 1u);
  // The request must be of the folder kind; a file dialog could return the same path and leave the
  // property check satisfied.
  EXPECT_EQ(host.dialogs->requests[0].Kind, TFileDialogKind::Folder);
  EXPECT_EQ(host.dialogs->requests[0].Title, "Select Start Directory");
}

}  // namespace
}  // namespace quillon
