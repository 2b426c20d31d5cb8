/*
 * Holds two pages whose fields are bound to action properties and whose browse methods put a
 * picked path into an edit. Folder picks on both pages go through one helper, while the file pick
 * calls the dialog function directly. On the rename page two radios share one Boolean property,
 * and the file radio decides whether overwriting applies.
 */
#include "plugins/file/pages/rename_frames.h"

#include <string>

#include "core/base/reflection/property_info.h"
#include "core/design/ui_functions.h"
#include "forms/pages/control_state.h"
#include "plugins/file/pages/page_converters.h"

namespace quillon {
namespace {

// Hands the edit's current text to the dialog and replaces it only on success, returning whether
// it did. The edit is given by name, so it must be a control the page has added.
bool BrowseFolder(TPageModel& page, const char* edit, const char* title, const std::shared_ptr<IInterface>& action) {
  std::string chosen;
  if (!TUIFunctions::ActionBrowseForDirectory(action, page.Control(edit).Text, title, chosen)) return false;
  page.Control(edit).Text = chosen;
  return true;
}

}  // namespace

TMoveDirectoryFrame::TMoveDirectoryFrame() : TPageModel("Move Directory") {
  AddControl("edtSource");
  AddControl("edtDestination");
  Bind({"edtSource", "Directory", TextConverter(), {}});
  Bind({"edtDestination", "DestinationDirectory", TextConverter(), {}});
}

// The result can be ignored, since the helper has already updated the edit or left it alone.
void TMoveDirectoryFrame::BrowseSource() { BrowseFolder(*this, "edtSource", "Select Directory", ActionInterface()); }

void TMoveDirectoryFrame::BrowseDestination() {
  BrowseFolder(*this, "edtDestination", "Select Directory", ActionInterface());
}

TRenameDirFrame::TRenameDirFrame() : TPageModel("Rename File or Directory") {
  AddControl("rbRenameDir", CaptionState("Rename directory"));
  AddControl("rbRenameFile", CaptionState("Rename file"));
  AddControl("edtDirectory");
  AddControl("edtFile");
  AddControl("edtNewName");
  AddControl("chkOverwrite", CaptionState("Overwrite Existing File"));
  Bind({"rbRenameDir", "RenameDir", CheckedConverter(), {}});
  // True in RenameDir checks rbRenameDir and false checks this radio. It writes nothing back, so
  // the property is stored once, from rbRenameDir.
  Bind({"rbRenameFile", "RenameDir", OppositeRadioConverter(), {}});
  Bind({"edtDirectory", "SourceDirectory", TextConverter(), {}});
  Bind({"edtFile", "SourceFile", TextConverter(), {}});
  Bind({"edtNewName", "NewDirName", TextConverter(), {}});
  // Overwriting depends on the file choice, while the folder and file edits above have no
  // condition and do not follow the radios.
  Bind({"chkOverwrite", "OverWriteExisting", CheckedConverter(),
        [](const TPageModel& page) { return page.Control("rbRenameFile").Checked; }});
}

void TRenameDirFrame::BrowseDirectory() {
  BrowseFolder(*this, "edtDirectory", "Select the folder to rename", ActionInterface());
}

void TRenameDirFrame::BrowseFile() {
  std::string chosen;
  // As with folders, the edit keeps its text unless the call returns true.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFile").Text, 0, 0, 0, "", "Select File", "",
                                        chosen)) {
    Control("edtFile").Text = chosen;
  }
}

}  // namespace quillon
