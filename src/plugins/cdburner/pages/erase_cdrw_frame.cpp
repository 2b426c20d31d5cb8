/*
 * Binds a burner alias and one switch to the action, refreshing the alias list whenever the page
 * is read.
 */
#include "plugins/cdburner/pages/erase_cdrw_frame.h"

#include "plugins/cdburner/pages/disc_page_support.h"

namespace quillon {

TEraseCDRWFrame::TEraseCDRWFrame() : TPageModel("Erase CD-RW") {
  AddControl("cmbBurner");
  AddControl("lblNote", CaptionState(kBurnerNote));
  AddControl("chkQuickErase", CaptionState("Quick erase"));
  Bind({"cmbBurner", "CDBurner", BurnerComboConverter(), {}});
  Bind({"chkQuickErase", "QuickErase", CheckedConverter(), {}});
}

void TEraseCDRWFrame::ReadActionData(IKWAction& action) {
  // Filled first, as the base read selects the action's alias from these items.
  Control("cmbBurner").Items = BurnerAliasItems();
  TPageModel::ReadActionData(action);
}

}  // namespace quillon
