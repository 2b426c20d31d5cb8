/*
 * Models a page that picks an existing ISO image and the burner to write it with. The constructor
 * adds the controls and binds them to the action's properties by name; reading refreshes the alias
 * list and then lets the base class fill the controls. Browsing edits the file name control alone.
 */
#include "plugins/cdburner/pages/burn_iso_frame.h"

#include "core/design/ui_functions.h"
#include "plugins/cdburner/pages/create_iso_frame.h"
#include "plugins/cdburner/pages/disc_page_support.h"

namespace quillon {

TBurnISOFrame::TBurnISOFrame() : TPageModel("Burn ISO Image") {
  TControlState burner;
  burner.Hint = "CD Burner Alias";
  AddControl("cmbBurner", burner);
  AddControl("lblNote", CaptionState(kBurnerNote));
  TControlState file = CaptionState("Filename");
  file.Hint = "Select an ISO file to be burnt to CDR/RW";
  AddControl("edtFileName", file);
  AddControl("chkCloseDisc", CaptionState("Close disc (finalize)"));
  AddControl("chkTestWrite", CaptionState("Test write"));
  AddControl("chkEjectAfter", CaptionState("Eject after write"));
  AddControl("cmbVerification", ItemsState({"None", "Quick", "Full"}));

  Bind({"cmbBurner", "CDBurner", BurnerComboConverter(), {}});
  Bind({"edtFileName", "ISOFile", TextConverter(), {}});
  Bind({"chkCloseDisc", "CloseDisc", CheckedConverter(), {}});
  Bind({"chkTestWrite", "TestWrite", CheckedConverter(), {}});
  Bind({"chkEjectAfter", "EjectAfter", CheckedConverter(), {}});
  Bind({"cmbVerification", "BurnVerificationLevel", OrdinalIndexConverter(), {}});
}

void TBurnISOFrame::ReadActionData(IKWAction& action) {
  // Aliases may have changed in the options since the page was last read, and the converter can
  // select just what Items holds, so this comes before the base read.
  Control("cmbBurner").Items = BurnerAliasItems();
  TPageModel::ReadActionData(action);
}

void TBurnISOFrame::BrowseISOFile() {
  std::string chosen;
  // The filter is shared with the Create ISO page, so both pages offer the same file types.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFileName").Text, 2150, 0, 0, ".iso",
                                        "Select File", TCreateISOFrame::kISOFilter, chosen)) {
    Control("edtFileName").Text = chosen;
  }
}

}  // namespace quillon
