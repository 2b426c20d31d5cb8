/*
 * Binds a variable name and a file path and lets the base class move both. The page's own work is
 * to supply the variable names and to run the file dialog.
 */
#include "plugins/file/pages/read_text_file_iterator_frame.h"

#include <string>

#include "core/design/ui_functions.h"
#include "plugins/file/pages/page_choices.h"

namespace quillon {

TReadTextFileIteratorFrame::TReadTextFileIteratorFrame() : TPageModel("Details") {
  AddControl("cmbVariable");
  AddControl("edtFileName");
  Bind({"cmbVariable", "VariableName", TextConverter(), {}});
  Bind({"edtFileName", "TextFileName", TextConverter(), {}});
}

void TReadTextFileIteratorFrame::ReadActionData(IKWAction& action) {
  // The names must be in place before the base class reads VariableName into the list.
  Control("cmbVariable").Items = ActionVariableNames(action);
  TPageModel::ReadActionData(action);
}

void TReadTextFileIteratorFrame::BrowseFile() {
  std::string chosen;
  // The result goes through a local string, so a false return leaves the path in the edit
  // untouched.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFileName").Text, 0, 0, 0, "", "Select File",
                                        "Text files (*.txt)|*.txt|All Files|*.*", chosen)) {
    Control("edtFileName").Text = chosen;
  }
}

}  // namespace quillon
