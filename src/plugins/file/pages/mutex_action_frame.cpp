/*
 * Edits an action that takes either a file lock or a named mutex. Two predicates over the radio
 * buttons serve as the conditions of the other bindings, so each control follows the mode it
 * belongs to. The mode itself is stored as the position of the checked radio.
 */
#include "plugins/file/pages/mutex_action_frame.h"

#include <string>

#include "core/design/ui_functions.h"
#include "forms/pages/control_state.h"
#include "plugins/file/pages/page_choices.h"

namespace quillon {
namespace {

// Both predicates look at the radio when they are called, so a condition follows the current
// choice and not the state at construction.
bool LockFileMode(const TPageModel& page) { return page.Control("rbFileLock").Checked; }
bool GlobalMutexMode(const TPageModel& page) { return page.Control("rbGlobalMutex").Checked; }

}  // namespace

TMutexActionFrame::TMutexActionFrame() : TPageModel("Lock/Mutex") {
  AddControl("rbFileLock", CaptionState("Lock a file against access:"));
  AddControl("rbGlobalMutex", CaptionState("Acquire a global mutex:"));
  AddControl("lblFileName", CaptionState("File path:"));
  AddControl("edtFileName");
  AddControl("btnBrowse", CaptionState("..."));
  AddControl("chkCreateNewFile", CaptionState("Create file if it does not exist"));
  AddControl("chkDeleteOnUnlock", CaptionState("Delete the file when releasing the lock"));
  AddControl("lblMutexName", CaptionState("Mutex name:"));
  AddControl("edtMutexName");
  AddControl("chkCreateNewMutex", CaptionState("Create mutex if it does not exist"));

  // Mode is the position in this list: 0 checks rbFileLock, 1 checks rbGlobalMutex. Swapping the
  // names would swap the meaning of stored actions.
  Bind({"rbFileLock", "Mode", RadioButtonsConverter(*this, {"rbFileLock", "rbGlobalMutex"}), {}});
  Bind({"edtFileName", "FileName", TextConverter(), LockFileMode});
  Bind({"chkCreateNewFile", "CreateNewFile", CheckedConverter(), LockFileMode});
  Bind({"chkDeleteOnUnlock", "DeleteOnUnlock", CheckedConverter(), LockFileMode});
  Bind({"edtMutexName", "MutexName", TextConverter(), GlobalMutexMode});
  Bind({"chkCreateNewMutex", "CreateNewMutex", CheckedConverter(), GlobalMutexMode});
  // These three bindings have no converter and so move no value. They give the labels and the
  // browse button the same condition as the edits they belong to.
  Bind({"lblFileName", "", {}, LockFileMode});
  Bind({"btnBrowse", "", {}, LockFileMode});
  Bind({"lblMutexName", "", {}, GlobalMutexMode});
}

void TMutexActionFrame::BrowseFileName() {
  std::string chosen;
  // The edit is changed only on a true result; otherwise the path already there stays.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFileName").Text, 0, 0, 0, "",
                                        "Select Lock File", "All Files (*.*)|*.*", chosen)) {
    Control("edtFileName").Text = chosen;
  }
}

}  // namespace quillon
