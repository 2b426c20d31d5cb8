/*
 * Edits where a date and time comes from, how it is shifted and formatted, and which variable
 * receives it. The constructor creates the controls and binds most of them to action properties by
 * name; the two pickers are the exception and travel through PickedDate and PickedTime.
 * ReadActionData has to come first, since it remembers the action that UpdateActions and
 * OutputIsDateTime later ask about variables. UpdateActions derives the type label, the format
 * edit's state and the example from the current controls, and WriteActionData puts the pickers
 * back together into one stored value.
 */
#include "plugins/file/pages/get_date_time_frame.h"

#include <cmath>
#include <exception>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/property_info.h"
#include "core/utils/date_time_utils.h"
#include "plugins/file/pages/page_choices.h"
#include "plugins/file/pages/system_page_lists.h"
#include "plugins/file/system/date_time_action.h"

namespace quillon {

namespace {

// Gates both pickers, so a date and a time can be chosen just for the specific source.
bool SpecificChosen(const TPageModel& page) { return page.Control("rbSpecific").Checked; }
bool InputVariableChosen(const TPageModel& page) { return page.Control("rbVariable").Checked; }

}  // namespace

TGetDateTimeFrame::TGetDateTimeFrame() : TPageModel("GetDateTime") {
  AddControl("rbCurrent", CaptionState("Use current date/time (when action is run)"));
  AddControl("rbSpecific", CaptionState("Use specific date/time"));
  AddControl("rbVariable", CaptionState("Use DateTime Variable"));
  AddControl("rbUTC", CaptionState("Use current UTC date/time (when action is run)"));
  AddControl("dtpDate");
  AddControl("dtpTime");
  AddControl("cmbInputVariable");
  AddControl("lblOutput", CaptionState("Put into variable"));
  AddControl("cmbOutputVariable");
  AddControl("lblVariableType");
  AddControl("lblFormat", CaptionState("Date/Time format (not available for DateTime Variables)"));
  AddControl("edtFormat");
  AddControl("lblExample");
  AddControl("chkForceSeparators", CaptionState("Force date separators"));
  AddControl("lblManipulate", CaptionState("Manipulate date/time"));
  AddControl("cmbManipulationType", ItemsState({"Add", "Subtract"}));
  AddControl("cmbManipulationUnit",
             ItemsState({"Seconds", "Minutes", "Hours", "Days", "Weeks", "Months", "Years"}));
  AddControl("edtManipulationValue");
  // One binding on the first radio covers the whole group, because the converter is handed all
  // four names.
  Bind({"rbCurrent", "DateSource", RadioButtonsConverter(*this, {"rbCurrent", "rbSpecific", "rbVariable", "rbUTC"}),
        {}});
  // No property and no converter: these two bindings carry just the enabling condition. The values
  // themselves are moved by ReadActionData and WriteActionData.
  Bind({"dtpDate", "", {}, SpecificChosen});
  Bind({"dtpTime", "", {}, SpecificChosen});
  Bind({"cmbInputVariable", "InputVariable", TextConverter(), InputVariableChosen});
  Bind({"cmbOutputVariable", "KWVariable", TextConverter(), {}});
  Bind({"edtFormat", "DateFormat", TextConverter(), {}});
  Bind({"chkForceSeparators", "ForceSeparators", CheckedConverter(), {}});
  Bind({"cmbManipulationType", "ManipulationType", OrdinalIndexConverter(), {}});
  Bind({"cmbManipulationUnit", "ManipulationUnit", OrdinalIndexConverter(), {}});
  Bind({"edtManipulationValue", "ManipulationValue", TextConverter(), {}});
}

void TGetDateTimeFrame::ReadActionData(IKWAction& action) {
  // Kept as a plain pointer without ownership, so the action must stay alive for as long as the
  // page asks it about variables.
  action_ = &action;
  // The lists are filled before the base class reads the stored names into the same combos.
  Control("cmbInputVariable").Items = TypedVariableNames(action, {});
  Control("cmbOutputVariable").Items = TypedVariableNames(action, {});
  TPageModel::ReadActionData(action);
  // The cast to a reference throws std::bad_cast if the action is not a TObject; there is no null
  // to test for.
  const auto& object = dynamic_cast<const TObject&>(action);
  const TDateTime stored = object.ClassType().FindProperty("TheDate")->GetFloat(object);
  // The radios already reflect the action here, because the base class has read them. The stored
  // date is shown just for the specific source; UTC starts the pickers at the current UTC time,
  // and the remaining two sources start them at the current local time.
  if (Control("rbSpecific").Checked) {
    PickedDate = PickedTime = stored;
  } else if (Control("rbUTC").Checked) {
    PickedDate = PickedTime = TDateTimeUtils::UtcNow();
  } else {
    PickedDate = PickedTime = Now();
  }
  // Run once more after the pickers are set, since the example text depends on them.
  UpdateActions();
}

void TGetDateTimeFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  auto& object = dynamic_cast<TObject&>(action);
  // The whole part of a TDateTime counts days and the fraction is the time of day. With PickedDate
  // 45000.75 and PickedTime 45010.25, the parts passed on are 45000 and 0.25. The absolute value
  // matters for dates before day zero: -1.25 has the fraction -0.25, which stands for the time
  // 0.25. The property is written whichever source is chosen.
  object.ClassType().FindProperty("TheDate")->SetFloat(
      object, ComposeDateTime(std::trunc(PickedDate), std::fabs(PickedTime - std::trunc(PickedTime))));
}

bool TGetDateTimeFrame::OutputIsDateTime() const {
  // Casting a null pointer gives null, so this answers false before an action has been read. The
  // name is checked for being empty and then for being defined before its type is asked for.
  auto* base = dynamic_cast<TKWAction*>(action_);
  const std::string& name = Control("cmbOutputVariable").Text;
  return base && !name.empty() && base->IsVariableDefined(name) && base->GetVariableType(name) == btDateTime;
}

void TGetDateTimeFrame::UpdateActions() {
  TPageModel::UpdateActions();
  auto* base = dynamic_cast<TKWAction*>(action_);
  const std::string& name = Control("cmbOutputVariable").Text;
  Control("lblVariableType").Caption =
      base && !name.empty() && base->IsVariableDefined(name)
          ? std::string(VariableTypeName(base->GetVariableType(name)))
          : std::string();
  // A DateTime variable takes the moment itself rather than text, so the format has no use there.
  Control("edtFormat").Enabled = !OutputIsDateTime();
  // The example formats the moment as the action would, the format expanded through it.
  std::string example;
  // A format that is still being typed may fail to expand or to format. The exception ends here
  // and leaves the example blank instead of escaping from a routine refresh.
  try {
    const std::string format = base ? base->ExpandExpression(Control("edtFormat").Text, false)
                                    : Control("edtFormat").Text;
    const TDateTime moment =
        Control("rbSpecific").Checked ? ComposeDateTime(std::trunc(PickedDate), PickedTime - std::trunc(PickedTime))
                                      : Now();
    example = FormatDateTime(Control("chkForceSeparators").Checked ? ForceDateSeparators(format) : format, moment);
  } catch (const std::exception&) {
    example.clear();
  }
  Control("lblExample").Caption = "Example: " + example;
}

bool TGetDateTimeFrame::Validate() {
  // Cleared first so that lines from an earlier attempt don't pile up. Both checks always run, so
  // a page lacking both variables reports two lines at once, and an empty message is what counts
  // as valid.
  MessageText.clear();
  if (Control("rbVariable").Checked && Control("cmbInputVariable").Text.empty()) {
    MessageText += "No Input variable selected\r\n";
  }
  if (Control("cmbOutputVariable").Text.empty()) MessageText += "No Output variable selected\r\n";
  return MessageText.empty();
}

}  // namespace quillon
