/*
 * Links the controls of one page to an action's properties through bindings set up once in the
 * constructor; the base class then works from those bindings. Reading first fills the two
 * drop-down lists, from the project and from the action, and then hands over to the base class.
 * The browse methods change only the edit's text, and only when the dialog reports a choice, so a
 * cancelled dialog leaves the page as it was.
 */
#include "plugins/file/pages/check_file_frame.h"

#include <string>
#include <vector>

#include "core/base/reflection/property_info.h"
#include "core/design/ui_functions.h"
#include "forms/pages/control_state.h"
#include "plugins/file/files/file_exists_action.h"
#include "plugins/file/pages/page_choices.h"
#include "plugins/file/pages/page_converters.h"

namespace quillon {
namespace {

// The group lists "missing", "exists", "do not fail"; the mode's order differs.
TPageConverter FailRule() {
  // Reading maps feFailIfMissing to 0, feFailIfExists to 1 and any other mode to 2. Writing
  // mirrors this, so an index of -1, nothing selected, is stored as feIgnore.
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            const auto mode = TFileExistsMode(property.GetOrd(action));
            control.ItemIndex = mode == feFailIfMissing ? 0 : mode == feFailIfExists ? 1 : 2;
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            property.SetOrd(action, control.ItemIndex == 0   ? feFailIfMissing
                                    : control.ItemIndex == 1 ? feFailIfExists
                                                             : feIgnore);
          }};
}

// Both conditions read the radio buttons on the page, not the action's property, so they follow a
// click that has not been written yet.
bool CheckBySpec(const TPageModel& page) { return page.Control("rbFileSpec").Checked; }
bool CheckBySet(const TPageModel& page) { return page.Control("rbFileSet").Checked; }

}  // namespace

TCheckFileFrame::TCheckFileFrame() : TPageModel("Details") {
  AddControl("rbFileSpec", CaptionState("File spec or folder name"));
  AddControl("edtFile", CaptionState("Filespec or Directory"));
  AddControl("rbFileSet", CaptionState("FileSet"));
  AddControl("cmbFileSet");
  AddControl("rgFailIf", ItemsState({"File or folder is missing", "File or folder exists", "Do not fail"}));
  Control("rgFailIf").Caption = "Fail action if";
  AddControl("cmbVariable", CaptionState("Set variable"));
  AddControl("lblVariableNote",
             CaptionState("The variable will be set to true if the file/folder is found, false otherwise"));

  Bind({"rbFileSpec", "UseFileSpec", CheckedConverter(), {}});
  // Both radio buttons are bound to the one property UseFileSpec, this one through the opposite
  // converter, so a single flag holds the choice.
  Bind({"rbFileSet", "UseFileSpec", OppositeRadioConverter(), {}});
  Bind({"edtFile", "FileOrDirectory", TextConverter(), CheckBySpec});
  Bind({"cmbFileSet", "FileSet", FileSetNameConverter(), CheckBySet});
  Bind({"rgFailIf", "ExistsMode", FailRule(), {}});
  Bind({"cmbVariable", "Variable", TextConverter(), {}});
}

void TCheckFileFrame::ReadActionData(IKWAction& action) {
  // The empty entry gives the user a way to choose no file set; the variable list below starts
  // with one for the same reason.
  std::vector<std::string> sets{""};
  for (const std::string& name : ProjectFileSetNames()) sets.push_back(name);
  Control("cmbFileSet").Items = sets;
  std::vector<std::string> variables{""};
  for (const std::string& name : ActionVariableNames(action)) variables.push_back(name);
  Control("cmbVariable").Items = variables;
  TPageModel::ReadActionData(action);
}

void TCheckFileFrame::BrowseFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFile").Text, 0, 0, 0, "", "Select File",
                                        "All Files(*.*)|*.*", chosen)) {
    Control("edtFile").Text = chosen;
  }
}

void TCheckFileFrame::BrowseDirectory() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("edtFile").Text, "Select Directory", chosen)) {
    Control("edtFile").Text = chosen;
  }
}

}  // namespace quillon
