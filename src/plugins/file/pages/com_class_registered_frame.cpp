/*
 * Edits which COM class an action looks for and keeps the controls consistent while the user
 * types. Typing in either edit selects its radio button; typing a class ID also either hides the
 * warning at once or sets warningPending_, which WarningDelayPassed settles later. The host has to
 * report each edit and the end of the delay for this to work.
 */
#include "plugins/file/pages/com_class_registered_frame.h"

#include <string>

#include "forms/pages/control_state.h"
#include "plugins/file/pages/page_choices.h"
#include "plugins/file/pages/page_converters.h"
#include "plugins/file/system/com_class_registered_action.h"

namespace quillon {

TKWIfCOMClassRegFrame::TKWIfCOMClassRegFrame() : TPageModel("COM Class") {
  AddControl("rbClassID", CaptionState("Identify by class ID (GUID)"));
  AddControl("rbProgID", CaptionState("Identify by programmatic ID (ie word.document)"));
  AddControl("edtClassID");
  AddControl("edtProgID");
  AddControl("chkInvert", CaptionState("Invert behaviour (ie check if COM class is not registered)"));
  AddControl("chkFailIfNotRegistered", CaptionState("Action fails if COM class not registered"));
  AddControl("lblWarning", CaptionState(kNotAGUID));
  // The warning starts hidden, and WarningDelayPassed is the one place that can show it.
  Control("lblWarning").Visible = false;
  Bind({"rbProgID", "UseProgID", CheckedConverter(), {}});
  Bind({"rbClassID", "UseProgID", OppositeRadioConverter(), {}});
  Bind({"edtClassID", "CLSID", TextConverter(), {}});
  Bind({"edtProgID", "ProgID", TextConverter(), {}});
  Bind({"chkInvert", "Invert", CheckedConverter(), {}});
  Bind({"chkFailIfNotRegistered", "FailIfNotRegistered", CheckedConverter(), {}});
}

void TKWIfCOMClassRegFrame::ReadActionData(IKWAction& action) {
  // The caption depends on chkInvert, so the values have to be loaded before it is updated.
  TPageModel::ReadActionData(action);
  UpdateFailCaption();
}

void TKWIfCOMClassRegFrame::UpdateFailCaption() {
  Control("chkFailIfNotRegistered").Caption = Control("chkInvert").Checked
                                                  ? "Action fails if COM class registered"
                                                  : "Action fails if COM class not registered";
}

void TKWIfCOMClassRegFrame::InvertClicked() { UpdateFailCaption(); }

void TKWIfCOMClassRegFrame::ProgIDEdited() {
  // Both buttons are set so that one alone stays ticked; they are bound to the same property,
  // UseProgID, and two ticks would contradict each other.
  Control("rbProgID").Checked = true;
  Control("rbClassID").Checked = false;
}

void TKWIfCOMClassRegFrame::ClassIDEdited() {
  Control("rbClassID").Checked = true;
  Control("rbProgID").Checked = false;
  const std::string& text = Control("edtClassID").Text;
  // Hidden at once for what needs no check: nothing, a variable reference or a valid GUID.
  if (text.empty() || text.find('%') != std::string::npos ||
      TKWIfCOMClassRegistered::IsValidGUID(TKWIfCOMClassRegistered::BracedClassID(text))) {
    warningPending_ = false;
    Control("lblWarning").Visible = false;
    return;
  }
  // A warning already on screen stays there until the delay has passed; only the check is
  // postponed.
  warningPending_ = true;
}

void TKWIfCOMClassRegFrame::WarningDelayPassed() {
  // A timer that fires after the text became acceptable finds the flag cleared and changes
  // nothing.
  if (!warningPending_) return;
  warningPending_ = false;
  // The text is read afresh, so the check sees the latest typing. No test for '%' is needed,
  // because ClassIDEdited leaves no check pending for such a text.
  const std::string& text = Control("edtClassID").Text;
  Control("lblWarning").Visible =
      !text.empty() && !TKWIfCOMClassRegistered::IsValidGUID(TKWIfCOMClassRegistered::BracedClassID(text));
}

}  // namespace quillon
