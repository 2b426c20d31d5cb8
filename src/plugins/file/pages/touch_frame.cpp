/*
 * Edits which files get a new time stamp and where that time comes from. One date/time property is
 * spread over two controls, and the now box and the variable list exclude each other through their
 * click handlers. ReadActionData fills the lists, lets the base load the bindings and then finds
 * the chosen variable; that order matters, because the last step compares against the text just
 * loaded.
 */
#include "plugins/file/pages/touch_frame.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/datetime.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/design/ui_functions.h"
#include "forms/pages/control_state.h"
#include "plugins/file/pages/page_choices.h"
#include "plugins/file/pages/page_converters.h"

namespace quillon {
namespace {

// The order and the marks must agree with the sscanf patterns below, which take these texts apart
// again. In the time form nn stands for minutes, as mm means the month.
constexpr const char* kDateForm = "yyyy-mm-dd";
constexpr const char* kTimeForm = "hh:nn:ss";

// The calendar shows the date part, the picker the time of day; stored as their sum.
TPageConverter DateAndTime(TPageModel& page) {
  // Bound to dtpDate; dtpTime has no binding and is filled and read here through the page, which
  // must outlive the converter.
  return {[&page](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            const TDateTime value = property.GetFloat(action);
            control.Text = FormatDateTime(kDateForm, value);
            page.Control("dtpTime").Text = FormatDateTime(kTimeForm, value);
          },
          [&page](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
            // First the shape is checked: three numbers in each text. Both checks throw before
            // SetFloat, so a refused entry leaves the action's value as it was.
            if (std::sscanf(control.Text.c_str(), "%d-%d-%d", &year, &month, &day) != 3 ||
                std::sscanf(page.Control("dtpTime").Text.c_str(), "%d:%d:%d", &hour, &minute, &second) != 3) {
              throw EKWException("'" + control.Text + " " + page.Control("dtpTime").Text + "' is not a valid date/time");
            }
            TDateTime date = 0;
            TDateTime time = 0;
            // Then the values: "2024-13-01" has three numbers and gets this far, but there is no
            // month 13.
            if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time)) {
              throw EKWException("'" + control.Text + " " + page.Control("dtpTime").Text + "' is not a valid date/time");
            }
            // A TDateTime counts days, with the time of day as the fraction. 18:00:00 adds 0.75 to
            // the whole day number; trunc makes sure the date brings no fraction of its own.
            property.SetFloat(action, std::trunc(date) + time);
          }};
}

bool TouchBySpec(const TPageModel& page) { return page.Control("rbFileSpec").Checked; }
bool TouchBySet(const TPageModel& page) { return page.Control("rbFileSet").Checked; }

}  // namespace

TTouchFrame::TTouchFrame() : TPageModel("Details") {
  AddControl("rbFileSpec", CaptionState("File spec (eg C:\\MyDir\\*.exe)"));
  AddControl("edtFileSpec");
  AddControl("rbFileSet", CaptionState("FileSet"));
  AddControl("cmbFileSet");
  AddControl("dtpDate", CaptionState("File Date"));
  AddControl("dtpTime", CaptionState("File Time"));
  AddControl("chkTouchDate", CaptionState("Touch date"));
  AddControl("chkTouchTime", CaptionState("Touch time"));
  AddControl("chkTouchReadOnly", CaptionState("Touch read only files"));
  AddControl("chkRecurse", CaptionState("Recurse directories"));
  AddControl("chkUseNow", CaptionState("Use now for date/time"));
  AddControl("cmbVariable", CaptionState("Use Date/Time from Variable"));
  AddControl("chkLogFiles", CaptionState("Log files affected"));
  AddControl("rgTouch", ItemsState({"Files only", "Directories only", "Files and directories"}));
  Control("rgTouch").Caption = "Touch";

  Bind({"rbFileSet", "UseFileSet", CheckedConverter(), {}});
  // Second binding on the same property, showing its opposite, so that one radio of the pair is
  // checked after loading.
  Bind({"rbFileSpec", "UseFileSet", OppositeRadioConverter(), {}});
  Bind({"edtFileSpec", "FileSpec", TextConverter(), TouchBySpec});
  Bind({"cmbFileSet", "FileSetName", FileSetNameConverter(), TouchBySet});
  Bind({"dtpDate", "DateTime", DateAndTime(*this), {}});
  Bind({"chkTouchDate", "TouchDate", CheckedConverter(), {}});
  Bind({"chkTouchTime", "TouchTime", CheckedConverter(), {}});
  Bind({"chkTouchReadOnly", "TouchReadOnly", CheckedConverter(), {}});
  // Recursing goes with a file spec, so this box follows the same condition as the edit.
  Bind({"chkRecurse", "Recurse", CheckedConverter(), TouchBySpec});
  Bind({"chkUseNow", "UseNow", CheckedConverter(), {}});
  Bind({"cmbVariable", "VariableName", TextConverter(), {}});
  Bind({"chkLogFiles", "LogFilesAffected", CheckedConverter(), {}});
  Bind({"rgTouch", "TouchOperation", OrdinalIndexConverter(), {}});
}

void TTouchFrame::ReadActionData(IKWAction& action) {
  // Lists that depend on the project and the action are filled before the base loads the stored
  // values into the controls.
  Control("cmbFileSet").Items = ProjectFileSetNames();
  std::vector<std::string> variables{""};
  // An action that is not a TKWAction leaves just the empty entry.
  if (auto* typed = dynamic_cast<TKWAction*>(&action)) {
    TStringList list;
    typed->GetDateTimeVariables(list, false);
    for (int i = 0; i < list.Count(); ++i) variables.push_back(list[i]);
  }
  Control("cmbVariable").Items = variables;
  TPageModel::ReadActionData(action);
  TControlState& list = Control("cmbVariable");
  // The entry is looked up after the base call, which brings the stored name into the text. With
  // the items "", Start and Stop, the text Stop gives 2; a name that is not listed gives 0, and
  // its text is kept.
  list.ItemIndex = 0;
  for (size_t i = 0; i < list.Items.size(); ++i) {
    if (list.Items[i] == list.Text) list.ItemIndex = int(i);
  }
}

void TTouchFrame::UseNowClicked() {
  // Unticking changes nothing; ticking goes back to the empty entry, so now and a variable are not
  // both chosen.
  if (!Control("chkUseNow").Checked) return;
  TControlState& list = Control("cmbVariable");
  list.ItemIndex = 0;
  list.Text = list.Items.empty() ? std::string() : list.Items.front();
}

void TTouchFrame::VariableChosen() {
  TControlState& list = Control("cmbVariable");
  // The range test keeps a text without a list entry, at index -1, from being used to index the
  // items.
  if (list.ItemIndex >= 0 && list.ItemIndex < int(list.Items.size())) list.Text = list.Items[size_t(list.ItemIndex)];
  // Index 0 is the empty entry and names no variable, so choosing it leaves the now box alone.
  // From 1 on a variable is chosen and takes the place of now.
  if (list.ItemIndex > 0) Control("chkUseNow").Checked = false;
}

void TTouchFrame::BrowseFileSpec() {
  std::string chosen;
  // The edit is written on success alone, so cancelling keeps a file spec typed by hand.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFileSpec").Text, 0, 0, 0, "", "Select File",
                                        "All Files (*.*)|*.*", chosen)) {
    Control("edtFileSpec").Text = chosen;
  }
}

}  // namespace quillon
