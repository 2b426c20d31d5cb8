/*
 * Edits a date difference: its start and end variables, its output form and the variable for the
 * result. The start and end lists are filled when an action is read, while the output list depends
 * on the chosen form and is refilled both after reading and when the form changes. The same test
 * of that form also governs the format type, and UpdateActions keeps the example in step with the
 * format list.
 */
#include "plugins/file/pages/date_diff_frame.h"

#include <algorithm>

#include "plugins/file/pages/page_choices.h"
#include "plugins/file/pages/system_page_lists.h"

namespace quillon {

// The forms' own examples; the two colon forms show what their rules write for 1 m 5.023 s.
const char* const TDateDiffActionFrame::kExamples[6] = {"1 minute 5 seconds", "2 hours 1 minute 5 seconds",
                                                         "1m 5s",              "1:5.023",
                                                         "01:05.023",          "2h 1m 5s 23ms"};

namespace {

bool VariableEnd(const TPageModel& page) { return page.Control("rbEndVariable").Checked; }
// Index 0 is "Formatted", and -1, nothing chosen, counts as formatted too; 3, "Days", gives a
// number instead.
bool Formatted(const TPageModel& page) { return page.Control("cmbOutputFormat").ItemIndex <= 0; }

}  // namespace

TDateDiffActionFrame::TDateDiffActionFrame() : TPageModel("Date Diff") {
  AddControl("lblStart", CaptionState("Start DateTime Variable"));
  AddControl("cmbStart");
  AddControl("lblEnd", CaptionState("End DateTime Source"));
  AddControl("rbEndNow", CaptionState("Now"));
  AddControl("rbEndVariable", CaptionState("Variable"));
  AddControl("cmbEnd");
  AddControl("lblOutputFormat", CaptionState("Output Format"));
  AddControl("cmbOutputFormat", ItemsState({"Formatted", "Years", "Months", "Days", "Hours", "Minutes", "Seconds",
                                            "MilliSeconds"}));
  AddControl("lblFormatType", CaptionState("Format Type"));
  // These entries run parallel to kExamples, so both have to change together: index 4, the
  // zero-padded form, shows "01:05.023".
  AddControl("cmbFormatType", ItemsState({"Default", "Full", "Short Abbreviated", "Short Colon Separated",
                                          "Short Colon Separated Zero Padded", "Full Time Abbreviated"}));
  AddControl("lblExample");
  AddControl("lblOutput", CaptionState("Output Variable"));
  AddControl("cmbOutput");
  Bind({"cmbStart", "StartDateVariableName", TextConverter(), {}});
  // One binding serves both radio buttons, so the converter is given the page and both names;
  // their order stands for the stored value, "Now" before "Variable".
  Bind({"rbEndNow", "EndDateSource", RadioButtonsConverter(*this, {"rbEndNow", "rbEndVariable"}), {}});
  Bind({"cmbEnd", "EndDateVariableName", TextConverter(), VariableEnd});
  Bind({"cmbOutputFormat", "ResultType", OrdinalIndexConverter(), {}});
  Bind({"cmbFormatType", "TimeFormat", OrdinalIndexConverter(), Formatted});
  Bind({"cmbOutput", "ResultVariableName", TextConverter(), {}});
}

void TDateDiffActionFrame::ReadActionData(IKWAction& action) {
  std::vector<std::string> dateTimes = TypedVariableNames(action, TVariableTypes{btDateTime});
  // The start list takes a copy and the end list then takes the vector itself, so these two lines
  // cannot change places.
  Control("cmbStart").Items = dateTimes;
  Control("cmbEnd").Items = std::move(dateTimes);
  TPageModel::ReadActionData(action);
  // This tests the loaded output form and the loaded variable name, so it has to follow the base
  // call.
  FillOutputVariables();
}

void TDateDiffActionFrame::WriteActionData(IKWAction& action) {
  // With "Now" no end variable is kept.
  if (!VariableEnd(*this)) Control("cmbEnd").Text.clear();
  // The name was cleared in the control itself, so it is gone from the page as well as from the
  // action.
  TPageModel::WriteActionData(action);
}

void TDateDiffActionFrame::UpdateActions() {
  TPageModel::UpdateActions();
  Control("lblExample").Caption = Example();
}

void TDateDiffActionFrame::OutputFormatChanged() {
  FillOutputVariables();
  UpdateActions();
}

std::string TDateDiffActionFrame::Example() const {
  const int index = Control("cmbFormatType").ItemIndex;
  // With nothing selected the index is -1 and the example is empty; the bounds match the six
  // entries of kExamples.
  return index >= 0 && index < 6 ? kExamples[index] : "";
}

void TDateDiffActionFrame::FillOutputVariables() {
  // The variable names come from the action, so without one the list is left alone.
  if (!Action()) return;
  TControlState& output = Control("cmbOutput");
  // A formatted result is text and fits a string variable, a count fits an integer one; a variant
  // takes either.
  output.Items = TypedVariableNames(*Action(), Formatted(*this) ? TVariableTypes{btVariant, btString}
                                                                 : TVariableTypes{btVariant, btInteger});
  // A name of the wrong type is dropped: a string variable chosen for "Formatted" is no longer
  // listed after a change to "Days", so its text is cleared before a selection is made.
  if (std::find(output.Items.begin(), output.Items.end(), output.Text) == output.Items.end()) output.Text.clear();
  SelectListedOrFirst(output);
}

}  // namespace quillon
