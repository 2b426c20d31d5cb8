/*
 * Presents a fixed sequence of steps as identical combos, whose item index is stored directly as
 * the property's ordinal. The order of StepItems() is therefore part of the data: moving an item
 * would change what saved actions mean.
 */
#include "plugins/cdburner/pages/check_disc_frame.h"

#include "plugins/cdburner/pages/disc_page_support.h"

namespace quillon {

const std::vector<std::string>& TCheckDiscFrame::StepItems() {
  static const std::vector<std::string> items = {
      "Nothing",
      "Eject disc",
      "Load disc",
      "Pause 5 seconds",
      "Pause 10 seconds",
      "Pause 30 seconds",
      "Pause 60 seconds",
      "Check disc ready (10 sec timeout) - fail if not ready",
      "Check disc ready (10 sec timeout) - continue if not ready",
  };
  return items;
}

TCheckDiscFrame::TCheckDiscFrame() : TPageModel("Check Disc") {
  AddControl("cmbBurner");
  AddControl("lblNote", CaptionState(kBurnerNote));
  // An unknown alias shows the first one, so the check always names a burner when one exists.
  Bind({"cmbBurner", "CDBurner", BurnerComboConverter(true), {}});
  // Control, caption and property names all derive from the number: 3 gives cmbAction3, "Action 3"
  // and Action3.
  for (int step = 1; step <= 8; ++step) {
    const std::string name = "cmbAction" + std::to_string(step);
    TControlState combo = ItemsState(StepItems());
    combo.Caption = "Action " + std::to_string(step);
    AddControl(name, combo);
    Bind({name, "Action" + std::to_string(step), OrdinalIndexConverter(), {}});
  }
}

void TCheckDiscFrame::ReadActionData(IKWAction& action) {
  // Fallback to the first alias also depends on Items being filled before the base read.
  Control("cmbBurner").Items = BurnerAliasItems();
  TPageModel::ReadActionData(action);
}

}  // namespace quillon
