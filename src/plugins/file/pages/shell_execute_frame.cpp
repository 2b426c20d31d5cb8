/*
 * Connects the page's controls to the action's file, verb, parameters, folder and wait flag. The
 * verb has its own converter so that values outside the list survive, and validation and the hint
 * both work from the file text currently in the edit.
 */
#include "plugins/file/pages/shell_execute_frame.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/actions/base_action.h"
#include "core/base/reflection/property_info.h"
#include "core/design/ui_functions.h"
#include "core/scripting/host_hook.h"
#include "forms/pages/control_state.h"
#include "plugins/file/system/shell_execute_action.h"

namespace quillon {
namespace {

// The list control gets its items from this vector, so an item's index is also its position here.
const std::vector<std::string> kVerbs = {"edit", "explore", "find", "open", "print", "properties"};

// The verb chosen from the list; a stored verb the list lacks leaves no item chosen and is
// kept as it is.
TPageConverter VerbConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            // The text is kept alongside the index: "open" gives index 3, while a verb not in the
            // list gives -1 and remains in Text, from which writing restores it.
            control.Text = property.GetStr(action);
            const auto found = std::find(kVerbs.begin(), kVerbs.end(), control.Text);
            control.ItemIndex = found == kVerbs.end() ? -1 : int(found - kVerbs.begin());
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            const bool chosen = control.ItemIndex >= 0 && control.ItemIndex < int(kVerbs.size());
            property.SetStr(action, chosen ? kVerbs[size_t(control.ItemIndex)] : control.Text);
          }};
}

}  // namespace

TKWShellExecuteFrame::TKWShellExecuteFrame() : TPageModel("Details") {
  AddControl("edtFileSpec");
  AddControl("cmbAction", ItemsState(kVerbs));
  AddControl("edtParameters");
  AddControl("edtWorkingDir");
  AddControl("chkWaitForCompletion", CaptionState("Wait for ShellExecute to complete"));
  Bind({"edtFileSpec", "FileSpec", TextConverter(), {}});
  Bind({"cmbAction", "Action", VerbConverter(), {}});
  Bind({"edtParameters", "Parameters", TextConverter(), {}});
  Bind({"edtWorkingDir", "WorkingDir", TextConverter(), {}});
  Bind({"chkWaitForCompletion", "WaitForCompletion", CheckedConverter(), {}});
}

bool TKWShellExecuteFrame::Validate() {
  // The wildcard test is the action's own, so page and action agree on what is refused. Empty text
  // is not singled out here.
  if (!TKWShellExecute::HasWildcards(Control("edtFileSpec").Text)) return true;
  ShowMessageBox(TKWShellExecute::kWildcardsRefused, TKWShellExecute::GetActionName(), 0x30);
  return false;
}

void TKWShellExecuteFrame::BrowseFileSpec() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFileSpec").Text, 0, 0, 0, "", "Select File",
                                        "All Files(*.*)|*.*", chosen)) {
    Control("edtFileSpec").Text = chosen;
  }
}

// Tries the cases in order: a general prompt for empty text, the raw text when there is no
// suitable action, and otherwise the expanded text.
std::string TKWShellExecuteFrame::FileSpecHint() const {
  const std::string& text = Control("edtFileSpec").Text;
  if (text.empty()) return "Full path to the file to perform the action on.";
  auto* action = dynamic_cast<TKWAction*>(Action());
  if (!action) return text;
  try {
    const std::string expanded = action->ExpandExpressionDefaults(text, true);
    // An expansion that comes out empty gets a marker, so the hint is not blank.
    return expanded.empty() ? "<Empty Variable>" : expanded;
  } catch (const std::exception& e) {
    // A failed expansion becomes the hint itself, so standard exceptions do not escape while the
    // mouse rests on the edit.
    return e.what();
  }
}

}  // namespace quillon
