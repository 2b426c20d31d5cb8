/*
 * Checks the editor registered for the OutputFile property of the export-log action. The fixture
 * makes it through the registration, edits go to a scripted file dialog, and the tests compare the
 * recorded request and the property afterwards.
 */
#include "core/actions/ide/log_file_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/ide/export_log_action.h"
#include "core/actions/registered_editor_fixture.h"
#include "core/design/fake_design_host.h"

namespace quillon {
namespace {

// Pairs of caption and pattern separated by bars; the text is compared exactly, including its
// uneven spacing.
constexpr const char* kLogFilter =
    "HTMLFile (*.html;*.htm)|*.html;*.htm|XML Files (*.xml)|*.xml|Text Files(*.txt)|*.txt";

// The editor made by the name registered for OutputFile, as the IDE host would make it.
class LogFileEditor : public testing::RegisteredEditorFixture {
 protected:
  void SetUp() override {
    // The editor is bound to the fixture's action, so Edit() reads and writes action->OutputFile.
    MakeRegisteredEditor(RegisterExportLogAction, TExportLogAction::StaticClass(), "OutputFile", action.get());
  }

  std::shared_ptr<TExportLogAction> action = std::make_shared<TExportLogAction>();
  testing::ScopedFileDialogs host;
};

TEST_F(LogFileEditor, TheRegisteredNameOpensASaveDialogForTheLogFormats) {
  EXPECT_EQ(editorName, "TKWLogFileEdit");
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(dynamic_cast<TKWLogFileEdit*>(editor.get()), nullptr);
  EXPECT_EQ(editor->GetAttributes(), kEditorAttributesDialog);

  action->OutputFile = "/srv/logs/run.xml";
  host.dialogs->answer = {true, {"/srv/reports/run.html"}, 1};
  editor->Edit();
  EXPECT_EQ(action->OutputFile, "/srv/reports/run.html");
  ASSERT_EQ(host.dialogs->requests.size(), 1u);
  const TFileDialogRequest& request = host.dialogs->requests[0];
  EXPECT_EQ(request.Kind, TFileDialogKind::Save);
  EXPECT_EQ(request.FileName, "/srv/logs/run.xml");
  // The folder is taken from the current file name and keeps its trailing slash.
  EXPECT_EQ(request.InitialDir, "/srv/logs/");
  // Stays .html although the current file is an .xml one.
  EXPECT_EQ(request.DefaultExt, ".html");
  EXPECT_EQ(request.Filter, kLogFilter);
  EXPECT_EQ(request.Title, "Select Output File");
}

TEST_F(LogFileEditor, ACancelledDialogLeavesTheOutputFile) {
  ASSERT_NE(editor, nullptr);
  action->OutputFile = "%LOGDIR%/run.html";
  // The answer names another file, so an editor that ignored the cancel would be caught.
  host.dialogs->answer = {false, {"/srv/elsewhere.html"}, 1};
  editor->Edit();
  EXPECT_EQ(host.dialogs->requests.size(), 1u);
  EXPECT_EQ(action->OutputFile, "%LOGDIR%/run.html");
}

}  // namespace
}  // namespace quillon
