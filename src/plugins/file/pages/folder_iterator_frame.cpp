/*
 * Builds a page for looping over the folders below a starting folder. Loading fills the variable
 * list before the base class reads the properties, and two click methods keep the recursion and
 * path boxes consistent.
 */
#include "plugins/file/pages/folder_iterator_frame.h"

#include <string>

#include "core/design/ui_functions.h"
#include "plugins/file/pages/page_choices.h"

namespace quillon {

TFolderIteratorFrame::TFolderIteratorFrame() : TPageModel("Details") {
  AddControl("cmbVariable");
  AddControl("edtStartingFolder");
  AddControl("chkRecurse", CaptionState("Recurse"));
  AddControl("chkIncludePath", CaptionState("Include path"));
  AddControl("chkHiddenSystem", CaptionState("Iterate hidden and system directories"));

  Bind({"cmbVariable", "VariableName", TextConverter(), {}});
  Bind({"edtStartingFolder", "StartingFolder", TextConverter(), {}});
  Bind({"chkRecurse", "Recurse", CheckedConverter(), {}});
  Bind({"chkIncludePath", "IncludeFolderPath", CheckedConverter(), {}});
  Bind({"chkHiddenSystem", "IncludeHiddenSystem", CheckedConverter(), {}});
}

void TFolderIteratorFrame::ReadActionData(IKWAction& action) {
  // The list is replaced on each load, so it matches the action being shown.
  Control("cmbVariable").Items = ActionVariableNames(action);
  TPageModel::ReadActionData(action);
}

void TFolderIteratorFrame::RecurseClicked() {
  // Recursion requires the path, so ticking it ticks the path too; unticking leaves the path
  // alone.
  if (Control("chkRecurse").Checked) Control("chkIncludePath").Checked = true;
}

void TFolderIteratorFrame::IncludePathClicked() {
  // The same rule from the other side: without the path, recursion has to go.
  if (!Control("chkIncludePath").Checked) Control("chkRecurse").Checked = false;
}

void TFolderIteratorFrame::BrowseFolder() {
  std::string chosen;
  // The folder is replaced only after a true result.
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("edtStartingFolder").Text, "Select Directory",
                                             chosen)) {
    Control("edtStartingFolder").Text = chosen;
  }
}

}  // namespace quillon
