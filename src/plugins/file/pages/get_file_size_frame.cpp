/*
 * Lets the user name what is to be measured, either by a path or by a project file set, and pick
 * the variables for the formatted size and the byte count. The constructor binds the controls to
 * action properties, with one Boolean property standing behind both radios. ReadActionData fills
 * the combo lists before the base class loads the stored values. The browse methods change just
 * the edit's text, which reaches the action through its binding.
 */
#include "plugins/file/pages/get_file_size_frame.h"

#include <string>
#include <vector>

#include "core/base/reflection/property_info.h"
#include "core/design/ui_functions.h"
#include "plugins/file/pages/page_choices.h"

namespace quillon {

namespace {

// These two predicates decide which input is enabled: the path edit or the file-set combo.
bool FileMode(const TPageModel& page) { return page.Control("rbFile").Checked; }
bool FileSetMode(const TPageModel& page) { return page.Control("rbFileSet").Checked; }

// The two radios stand for one Boolean: file-set mode.
TPageConverter FileSetRadioConverter(TPageModel& page) {
  // Reading sets both radios from one value: 1 checks rbFileSet and clears rbFile, 0 does the
  // reverse. The lambda holds the page by reference, so the converter must not outlive it.
  return {[&page](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Checked = property.GetOrd(action) != 0;
            page.Control("rbFile").Checked = !control.Checked;
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            // Storing looks at rbFileSet alone; rbFile is its opposite and adds nothing.
            property.SetOrd(action, control.Checked ? 1 : 0);
          }};
}

}  // namespace

TGetFileSizeFrame::TGetFileSizeFrame() : TPageModel("Options") {
  AddControl("rbFile", CaptionState("Single file or file spec, or directory with trailing \\"));
  AddControl("edtFileName");
  AddControl("rbFileSet", CaptionState("FileSet"));
  AddControl("cmbFileSet");
  AddControl("lblFormatted", CaptionState("Formatted value (eg. 12.5 KB, 8.1 MB, 1.31 GB)"));
  AddControl("cmbFormattedVariable");
  AddControl("lblBytes", CaptionState("Value in bytes"));
  AddControl("cmbBytesVariable");

  Bind({"rbFileSet", "UseFileSet", FileSetRadioConverter(*this), {}});
  Bind({"edtFileName", "FileName", TextConverter(), FileMode});
  Bind({"cmbFileSet", "FileSetName", TextConverter(), FileSetMode});
  Bind({"cmbFormattedVariable", "FormattedSizeVariable", TextConverter(), {}});
  Bind({"cmbBytesVariable", "ValueInBytesVariable", TextConverter(), {}});
}

void TGetFileSizeFrame::ReadActionData(IKWAction& action) {
  // The list opens with an empty entry, so the combo can also be set back to no file set.
  std::vector<std::string> fileSets{""};
  for (std::string& name : ProjectFileSetNames()) fileSets.push_back(std::move(name));
  Control("cmbFileSet").Items = std::move(fileSets);
  const std::vector<std::string> variables = ActionVariableNames(action);
  Control("cmbFormattedVariable").Items = variables;
  Control("cmbBytesVariable").Items = variables;
  TPageModel::ReadActionData(action);
}

void TGetFileSizeFrame::BrowseFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFileName").Text, 0, 0, 0, "", "Select File",
                                        "All Files(*.*)|*.*", chosen)) {
    Control("edtFileName").Text = chosen;
  }
}

void TGetFileSizeFrame::BrowseFolder() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("edtFileName").Text, "Select Directory",
                                             chosen)) {
    // The trailing delimiter marks the path as a folder, as the radio's caption asks: "C:\Logs"
    // becomes "C:\Logs/", while "C:\Logs\" stays as it is. The test for empty comes first because
    // back() on an empty string is undefined.
    if (chosen.empty() || (chosen.back() != '/' && chosen.back() != '\\')) chosen += '/';
    Control("edtFileName").Text = chosen;
  }
}

}  // namespace quillon
