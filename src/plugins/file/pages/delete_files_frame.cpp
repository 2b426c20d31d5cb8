/*
 * Builds a page whose edit and three check boxes are tied by name to properties of the action, and
 * lets a file dialog fill in the edit.
 */
#include "plugins/file/pages/delete_files_frame.h"

#include <string>

#include "core/design/ui_functions.h"

namespace quillon {

TDeleteFilesFrame::TDeleteFilesFrame() : TPageModel("Details") {
  AddControl("edtSource");
  AddControl("btnBrowseSource");
  AddControl("chkDeleteReadOnly", CaptionState("Delete read only files"));
  AddControl("chkDeleteHidden", CaptionState("Delete hidden files"));
  AddControl("chkFailIfNoFile", CaptionState("Fail if zero files affected"));
  // Controls and properties are matched by string, so a renamed one must be changed here by hand.
  Bind({"edtSource", "FileSpec", TextConverter(), {}});
  Bind({"chkDeleteReadOnly", "DeleteReadOnly", CheckedConverter(), {}});
  Bind({"chkDeleteHidden", "DeleteHidden", CheckedConverter(), {}});
  Bind({"chkFailIfNoFile", "FailIfNoFile", CheckedConverter(), {}});
}

void TDeleteFilesFrame::BrowseSource() {
  std::string chosen;
  // The edit is overwritten after a true result, so otherwise the typed pattern stays.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtSource").Text, 0, 0, 0, "", "Select File",
                                        "All Files (*.*)|*.*", chosen)) {
    Control("edtSource").Text = chosen;
  }
}

}  // namespace quillon
