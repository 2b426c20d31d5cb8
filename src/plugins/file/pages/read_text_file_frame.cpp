/*
 * Ties a file path, a target variable and three switches to the action's properties, leaving
 * loading and storing to the base class. Browsing is handed to a helper from the shared text page
 * parts.
 */
#include "plugins/file/pages/read_text_file_frame.h"

#include "plugins/file/pages/text_page_parts.h"

namespace quillon {

TReadFileFrame::TReadFileFrame() : TPageModel("Read File") {
  AddControl("edtFileName");
  AddControl("btnBrowse", CaptionState("..."));
  AddControl("chkPutInVariable", CaptionState("Put file contents into Variable"));
  AddControl("cmbVariable");
  AddControl("chkEscapeVariables", CaptionState("Escape any variables"));
  AddControl("chkAllowSharedReading", CaptionState("Allow reading of files in use by other processes."));

  // None of these bindings has a condition, so the variable list and the escape box do not follow
  // chkPutInVariable.
  Bind({"edtFileName", "FileName", TextConverter(), {}});
  Bind({"chkPutInVariable", "PutContentsInVar", CheckedConverter(), {}});
  Bind({"cmbVariable", "KWVariable", VariableListConverter(false, false), {}});
  Bind({"chkEscapeVariables", "EscapeVariables", CheckedConverter(), {}});
  Bind({"chkAllowSharedReading", "AllowSharedReading", CheckedConverter(), {}});
}

void TReadFileFrame::BrowseFile() {
  // The helper receives the edit control itself, not just its text, so there is no result to copy
  // back here.
  BrowseIntoEdit(ActionInterface(), Control("edtFileName"), "Select File", "Text files (*.txt)|*.txt|All Files|*.*");
}

}  // namespace quillon
