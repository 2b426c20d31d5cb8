/*
 * Sets up a random number action through bindings, with the variable list filled just before they
 * are read. Two radios show one Boolean property, and the integer radio also decides whether the
 * bounds apply.
 */
#include "plugins/file/pages/random_frame.h"

#include "plugins/file/pages/page_converters.h"
#include "plugins/file/pages/system_page_lists.h"

namespace quillon {

namespace {

bool IntegerChosen(const TPageModel& page) { return page.Control("rbInteger").Checked; }

}  // namespace

TRandomFrame::TRandomFrame() : TPageModel("Details") {
  AddControl("lblType", CaptionState("Random number type"));
  AddControl("rbInteger", CaptionState("Integer"));
  AddControl("rbReal", CaptionState("Real"));
  AddControl("lblLower", CaptionState("Lower range (minimum value)"));
  AddControl("spnLower");
  AddControl("lblUpper", CaptionState("Upper range (maximum value)"));
  AddControl("spnUpper");
  AddControl("lblVariable", CaptionState("Save random number to variable"));
  AddControl("cmbVariable");
  Bind({"rbInteger", "RandInt", CheckedConverter(), {}});
  // Both radios read RandInt, but this converter has no write function, so the stored value comes
  // from rbInteger alone.
  Bind({"rbReal", "RandInt", OppositeRadioConverter(), {}});
  Bind({"spnLower", "LowerRange", NumberTextConverter(0, 2147483646), IntegerChosen});
  Bind({"spnUpper", "Range", NumberTextConverter(0, 2147483646), IntegerChosen});
  Bind({"cmbVariable", "Variable", TextConverter(), {}});
}

void TRandomFrame::ReadActionData(IKWAction& action) {
  // The names go in before the base class runs the bindings, so they are there when Variable is
  // read into the list.
  Control("cmbVariable").Items = TypedVariableNames(action, {});
  TPageModel::ReadActionData(action);
}

}  // namespace quillon
