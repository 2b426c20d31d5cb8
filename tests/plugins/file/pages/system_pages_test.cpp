// The pages of Mutex/Lock File, Shell Execute, Close Process and If COM Class Registered: what
// each shows and writes back, the controls each mode enables, and the delayed GUID warning.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/scripting/host_hook.h"
#include "plugins/file/pages/close_process_frame.h"
#include "plugins/file/pages/com_class_registered_frame.h"
#include "plugins/file/pages/mutex_action_frame.h"
#include "plugins/file/pages/shell_execute_frame.h"
#include "plugins/file/system/close_process_action.h"
#include "plugins/file/system/com_class_registered_action.h"
#include "plugins/file/system/mutex_action.h"
#include "plugins/file/system/shell_execute_action.h"

namespace quillon {
namespace {

// Runs the pages of four system actions through their control states: read an action, edit as a
// user would, call the page's own handler where one is needed, then write back. Radio buttons that
// exclude each other are set one by one. Message boxes are caught by a hook and the warning delay
// is ended by a direct call, so no test waits for a user or a timer.
TEST(MutexActionFrame, EachModeEnablesItsOwnControls) {
  auto action = std::make_shared<TKWMutexAction>();
  action->FileName = "/tmp/a.lock";
  TMutexActionFrame page;
  page.ReadActionData(*action);
  // Only the file name was set, so the file lock radio comes from the mode a new action starts in.
  EXPECT_TRUE(page.Control("rbFileLock").Checked);
  EXPECT_TRUE(page.Control("edtFileName").Enabled);
  EXPECT_FALSE(page.Control("edtMutexName").Enabled);
  EXPECT_FALSE(page.Control("chkCreateNewMutex").Enabled);
  page.Control("rbFileLock").Checked = false;
  page.Control("rbGlobalMutex").Checked = true;
  page.UpdateActions();
  EXPECT_FALSE(page.Control("edtFileName").Enabled);
  EXPECT_FALSE(page.Control("chkDeleteOnUnlock").Enabled);
  EXPECT_TRUE(page.Control("edtMutexName").Enabled);
  page.Control("edtMutexName").Text = "Build";
  page.WriteActionData(*action);
  EXPECT_EQ(action->Mode, mmGlobalMutex);
  EXPECT_EQ(action->MutexName, "Build");
  // The file name is disabled in mutex mode, yet writing back keeps it, so a user who switches
  // modes does not lose the other mode's entry.
  EXPECT_EQ(action->FileName, "/tmp/a.lock");
}

TEST(ShellExecuteFrame, AStoredVerbOutsideTheListChoosesNothingAndIsKept) {
  auto action = std::make_shared<TKWShellExecute>();
  action->SetAction("printto");
  TKWShellExecuteFrame page;
  page.ReadActionData(*action);
  // "printto" is not among the listed verbs, so nothing is selected. Writing with index -1 must
  // leave the stored verb alone, or opening and closing the page would change the action.
  EXPECT_EQ(page.Control("cmbAction").ItemIndex, -1);
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetAction(), "printto");
  // A real choice does replace the stored verb: item 3 is "open".
  page.Control("cmbAction").ItemIndex = 3;
  page.WriteActionData(*action);
  EXPECT_EQ(action->GetAction(), "open");
}

TEST(ShellExecuteFrame, TheFileTextIsCheckedForWildcards) {
  std::vector<std::string> shown;
  // The hook takes the place of the message box. It keeps the text for the check below and returns
  // 1 as the box's result.
  MessageBoxHook().Set([&](const std::string& text, const std::string&, int) {
    shown.push_back(text);
    return 1;
  });
  auto action = std::make_shared<TKWShellExecute>();
  TKWShellExecuteFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.FileSpecHint(), "Full path to the file to perform the action on.");
  page.Control("edtFileSpec").Text = "/data/*.txt";
  EXPECT_FALSE(page.Validate());
  page.Control("edtFileSpec").Text = "/data/report.txt";
  EXPECT_TRUE(page.Validate());
  // Validate ran twice but one message is expected: the wildcard path is refused with it, and the
  // plain path passes without a word.
  EXPECT_EQ(shown, std::vector<std::string>{TKWShellExecute::kWildcardsRefused});
  // The lambda refers to the local list, so the hook must be cleared before the test returns and
  // the list is destroyed.
  MessageBoxHook().Set(nullptr);
}

TEST(CloseProcessFrame, TheRadiosStandForTheCloseRequest) {
  auto action = std::make_shared<TKWCloseProcessAction>();
  TCloseProcessFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbSendWMQuit").Checked);
  EXPECT_FALSE(page.Control("spnTimeoutLimit").Enabled);
  // The limit of a new action is shown even while its control is disabled.
  EXPECT_EQ(page.Control("spnTimeoutLimit").Text, "3");
  page.Control("rbSendWMQuit").Checked = false;
  page.Control("rbSendWMClose").Checked = true;
  page.Control("chkTimeout").Checked = true;
  page.Control("spnTimeoutLimit").Text = "10";
  // The process ID is plain text, so a variable reference goes into the action unexpanded.
  page.Control("edtProcessID").Text = "%PID%";
  page.WriteActionData(*action);
  EXPECT_TRUE(action->SendWMClose);
  EXPECT_TRUE(action->Timeout);
  EXPECT_EQ(action->TimeoutLimit, 10);
  EXPECT_EQ(action->ProcessID, "%PID%");
}

TEST(IfCOMClassRegFrame, TheGUIDWarningComesAfterItsDelayAndOnlyForNoGUID) {
  auto action = std::make_shared<TKWIfCOMClassRegistered>();
  TKWIfCOMClassRegFrame page;
  page.ReadActionData(*action);
  EXPECT_TRUE(page.Control("rbProgID").Checked);
  page.Control("edtClassID").Text = "{1234";
  // An unfinished GUID does two things at once: it moves the choice to the class ID radio, and it
  // starts the wait for the warning, which stays hidden until the delay is over.
  page.ClassIDEdited();
  EXPECT_TRUE(page.Control("rbClassID").Checked);
  EXPECT_FALSE(page.Control("rbProgID").Checked);
  EXPECT_TRUE(page.WarningPending());
  EXPECT_FALSE(page.Control("lblWarning").Visible);
  page.WarningDelayPassed();
  EXPECT_TRUE(page.Control("lblWarning").Visible);
  // An empty text, a variable reference and a GUID without braces are all accepted. The label is
  // still visible when the loop starts, so the first round also proves that an edit hides a
  // warning already shown.
  for (const char* fine : {"", "%CLSID%", "00000000-0000-0000-C000-000000000046"}) {
    page.Control("edtClassID").Text = fine;
    page.ClassIDEdited();
    EXPECT_FALSE(page.WarningPending()) << fine;
    EXPECT_FALSE(page.Control("lblWarning").Visible) << fine;
  }
}

TEST(IfCOMClassRegFrame, TheFailCaptionFollowsInvert) {
  auto action = std::make_shared<TKWIfCOMClassRegistered>();
  action->Invert = true;
  TKWIfCOMClassRegFrame page;
  page.ReadActionData(*action);
  EXPECT_EQ(page.Control("chkFailIfNotRegistered").Caption, "Action fails if COM class registered");
  page.Control("chkInvert").Checked = false;
  // Changing the check box alone is not enough for the caption; InvertClicked is the handler that
  // rewrites it from the new state.
  page.InvertClicked();
  EXPECT_EQ(page.Control("chkFailIfNotRegistered").Caption, "Action fails if COM class not registered");
}

}  // namespace
}  // namespace quillon
