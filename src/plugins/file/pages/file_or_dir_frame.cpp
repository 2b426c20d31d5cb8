/*
 * Builds the pages for creating, deleting and cleaning a directory. Creating and deleting share a
 * base that adds the common controls and, on loading, shows or hides two boxes by the action's
 * flags; the derived constructors then change captions and add what is their own. The cleaning
 * page stands apart, with its own edit and a different property.
 */
#include "plugins/file/pages/file_or_dir_frame.h"

#include <string>

#include "core/design/ui_functions.h"
#include "plugins/file/files/directory_actions.h"

namespace quillon {

TFileOrDirFrame::TFileOrDirFrame() : TPageModel("Details") {
  AddControl("lblDirectory", CaptionState("Directory"));
  AddControl("edtDirectory");
  AddControl("btnBrowseDirectory");
  AddControl("btnBrowseFile");
  AddControl("chkForce", CaptionState("Force directories"));
  // The box is added here but not bound; TDeleteDirFrame binds it to DeleteTree.
  AddControl("chkDeleteTree", CaptionState("Delete tree"));
  Bind({"edtDirectory", "FileOrDirectory", TextConverter(), {}});
  Bind({"chkForce", "Force", CheckedConverter(), {}});
}

void TFileOrDirFrame::ReadActionData(IKWAction& action) {
  // With an action of another type the flags stay 0, so both optional boxes are hidden and the
  // caption is left alone.
  TFileDirFlags flags = 0;
  if (auto* typed = dynamic_cast<TFileOrDirectoryAction*>(&action)) flags = typed->GetFlags();
  // FileDirFlag turns the flag's name into a bit mask, so several flags can be set in one value
  // and each is tested by itself.
  Control("chkForce").Visible = (flags & FileDirFlag(fdForce)) != 0;
  Control("chkDeleteTree").Visible = (flags & FileDirFlag(fdDelTree)) != 0;
  if (flags & FileDirFlag(fdIsFile)) Control("lblDirectory").Caption = "File :";
  TPageModel::ReadActionData(action);
}

void TFileOrDirFrame::BrowseDirectory() {
  std::string chosen;
  // The edit changes only after a true result.
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("edtDirectory").Text, "Select Directory",
                                             chosen)) {
    Control("edtDirectory").Text = chosen;
  }
}

void TFileOrDirFrame::BrowseFile() {
  std::string chosen;
  // This fills the same edit as BrowseDirectory, because one property holds either a file or a
  // directory.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtDirectory").Text, 0, 0, 0, "", "Select File",
                                        "All Files(*.*)|*.*", chosen)) {
    Control("edtDirectory").Text = chosen;
  }
}

TCreateDirectoryFrame::TCreateDirectoryFrame() {
  // The base constructor has already run, so the label exists and can be renamed.
  Control("lblDirectory").Caption = "New directory name";
  // The note is plain text and needs no binding.
  AddControl("lblNote",
             CaptionState("Use force directories to create a directory and all parent directories that do not "
                          "already exist."));
}

TDeleteDirFrame::TDeleteDirFrame() {
  Control("chkDeleteTree").Caption = "Delete all files in all subdirectories (\"Delete tree\")";
  AddControl("chkDeleteReadOnly", CaptionState("Delete read only directories"));
  AddControl("chkDeleteHidden", CaptionState("Delete hidden directories"));
  AddControl("chkLogDeletedFiles", CaptionState("Log each file and directory deleted"));
  AddControl("chkFailIfNoDirectory", CaptionState("Fail if directory does not exist"));
  // This completes the box the base class added, so it must not be added a second time here.
  Bind({"chkDeleteTree", "DeleteTree", CheckedConverter(), {}});
  Bind({"chkDeleteReadOnly", "DeleteReadOnly", CheckedConverter(), {}});
  Bind({"chkDeleteHidden", "DeleteHidden", CheckedConverter(), {}});
  Bind({"chkLogDeletedFiles", "LogDeletedFiles", CheckedConverter(), {}});
  Bind({"chkFailIfNoDirectory", "FailIfNoDirectory", CheckedConverter(), {}});
}

void TDeleteDirFrame::ReadActionData(IKWAction& action) {
  TFileOrDirFrame::ReadActionData(action);
  // The base call may have just hidden the box by the flags, so this line has to come after it;
  // placed before, it would be undone.
  Control("chkDeleteTree").Visible = true;
}

TCleanDirectoryFrame::TCleanDirectoryFrame() : TPageModel("Details") {
  AddControl("edtDirectory");
  AddControl("btnBrowseDirectory");
  AddControl("chkFailIfNoDirectory", CaptionState("Fail if directory does not exist"));
  // The property here is "Directory", not the "FileOrDirectory" of the other pages, so the base
  // class above would not fit.
  Bind({"edtDirectory", "Directory", TextConverter(), {}});
  Bind({"chkFailIfNoDirectory", "FailIfNoDirectory", CheckedConverter(), {}});
}

void TCleanDirectoryFrame::BrowseDirectory() {
  std::string chosen;
  // As on the other pages, the typed directory survives unless the dialog returns true.
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("edtDirectory").Text, "Select Directory",
                                             chosen)) {
    Control("edtDirectory").Text = chosen;
  }
}

}  // namespace quillon
