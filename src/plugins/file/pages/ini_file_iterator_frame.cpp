/*
 * Sets up a loop over an ini file: either over its sections or over the entries of one section.
 * The constructor binds the file, the mode, the section and the receiving variables to action
 * properties. ReadActionData offers the action's variables in the combos and then lets the base
 * class load the stored choices.
 */
#include "plugins/file/pages/ini_file_iterator_frame.h"

#include <string>
#include <vector>

#include "core/design/ui_functions.h"
#include "plugins/file/pages/page_choices.h"

namespace quillon {

TIniFileIteratorFrame::TIniFileIteratorFrame() : TPageModel("Details") {
  AddControl("edtIniFile");
  AddControl("rbSections", CaptionState("Iterate sections"));
  AddControl("rbValues", CaptionState("Iterate section values"));
  AddControl("cmbSectionsVar");
  AddControl("lblNameVar", CaptionState("Variable for name:"));
  AddControl("cmbNameVar");
  AddControl("lblValueVar", CaptionState("Variable for value:"));
  AddControl("cmbValueVar");
  AddControl("lblSection", CaptionState("Section:"));
  AddControl("edtSection");

  Bind({"edtIniFile", "IniFilename", TextConverter(), {}});
  // The pair of radios is one property, bound through the first of them.
  Bind({"rbSections", "IteratorMode", RadioButtonsConverter(*this, {"rbSections", "rbValues"}), {}});
  // None of the bindings from here on has a condition, so the fields of both modes stay editable
  // and switching the mode loses no entry.
  Bind({"cmbSectionsVar", "SectionsVar", TextConverter(), {}});
  Bind({"cmbNameVar", "NameVariable", TextConverter(), {}});
  Bind({"cmbValueVar", "ValueVariable", TextConverter(), {}});
  Bind({"edtSection", "SectionName", TextConverter(), {}});
}

void TIniFileIteratorFrame::ReadActionData(IKWAction& action) {
  const std::vector<std::string> variables = ActionVariableNames(action);
  // All three combos offer the same names, copied into each before the stored selections are
  // loaded.
  for (const char* combo : {"cmbSectionsVar", "cmbNameVar", "cmbValueVar"}) Control(combo).Items = variables;
  TPageModel::ReadActionData(action);
}

void TIniFileIteratorFrame::BrowseIniFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtIniFile").Text, 0, 0, 0, "*.ini",
                                        "Select Ini File", "Configuration Files(*.ini)|*.ini|All Files|*.*", chosen)) {
    // Runs only if a file was chosen; a cancelled dialog leaves the typed path alone.
    Control("edtIniFile").Text = chosen;
  }
}

}  // namespace quillon
