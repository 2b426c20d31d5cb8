/*
 * Builds a property page from named controls and ties them to the action's properties by name,
 * with a converter for each kind of control. The constructor first creates the controls, then the
 * bindings that refer to them by the same names. On reading, the alias list is refreshed before
 * the base class loads the bound values. The browse button changes just the control, so a chosen
 * path reaches the action when the page is written.
 */
#include "plugins/cdburner/pages/burn_cd_frame.h"

#include "core/design/ui_functions.h"
#include "plugins/cdburner/pages/disc_page_support.h"

namespace quillon {

TBurnCDFrame::TBurnCDFrame() : TPageModel("Burn CD/DVD") {
  AddControl("cmbBurner");
  AddControl("lblNote", CaptionState("Set up burner aliases in Tools | Options menu"));
  TControlState verification = ItemsState({"None", "Quick", "Full"});
  verification.Caption = "Burn verification level";
  AddControl("cmbVerification", verification);
  AddControl("edtVolumeLabel", CaptionState("Volume label"));
  AddControl("chkJoliet", CaptionState("Joliet file system"));
  AddControl("chkUDF", CaptionState("UDF file system"));
  AddControl("chkCloseDisc", CaptionState("Close disc (finalize)"));
  AddControl("chkTestWrite", CaptionState("Test write"));
  AddControl("chkEjectAfter", CaptionState("Eject after write"));
  AddControl("rbImportSession", CaptionState("Import last session"));
  AddControl("rbNoImport", CaptionState("Do not import last session"));
  AddControl("edtBootImage", CaptionState("Bootable image file"));
  AddControl("chkFailIfBig", CaptionState("Fail if image size greater than:"));
  AddControl("spnMaxImageSize");
  AddControl("lblMB", CaptionState("MB"));
  AddControl("chkPreserveDates", CaptionState("Preserve file creation && modification DateTimes"));

  Bind({"cmbBurner", "CDBurner", BurnerComboConverter(), {}});
  Bind({"cmbVerification", "BurnVerificationLevel", OrdinalIndexConverter(), {}});
  Bind({"edtVolumeLabel", "VolumeLabel", TextConverter(), {}});
  Bind({"chkJoliet", "JolietFS", CheckedConverter(), {}});
  Bind({"chkUDF", "UDFFS", CheckedConverter(), {}});
  Bind({"chkCloseDisc", "CloseDisc", CheckedConverter(), {}});
  Bind({"chkTestWrite", "TestWrite", CheckedConverter(), {}});
  Bind({"chkEjectAfter", "EjectAfter", CheckedConverter(), {}});
  // One Boolean drives two radios: the bound one shows ImportSession and the converter sets
  // rbNoImport to the opposite, so rbNoImport has no binding of its own.
  Bind({"rbImportSession", "ImportSession", DiscRadioPairConverter(*this, "rbNoImport"), {}});
  Bind({"edtBootImage", "BootImage", TextConverter(), {}});
  Bind({"chkFailIfBig", "FailIfBigImage", CheckedConverter(), {}});
  // The bounds are in MB and match the range the options page allows for the default size.
  Bind({"spnMaxImageSize", "MaxImageSize", NumberTextConverter(1, 10000), {}});
  Bind({"chkPreserveDates", "PreserveFileDateTime", CheckedConverter(), {}});
}

void TBurnCDFrame::ReadActionData(IKWAction& action) {
  // The combo converter looks the action's alias up in Items, so the list has to be filled before
  // the base class reads; with an empty list nothing would be selected.
  Control("cmbBurner").Items = BurnerAliasItems();
  TPageModel::ReadActionData(action);
}

void TBurnCDFrame::BrowseBootImage() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtBootImage").Text, 0, 0, 0, "",
                                        "Bootable Image File", "All Files(*.*)|*.*", chosen)) {
    // The path goes through a separate string, so a dialog that returns false leaves the text as
    // it was.
    Control("edtBootImage").Text = chosen;
  }
}

}  // namespace quillon
