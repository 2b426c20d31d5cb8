/*
 * Describes the settings of an ISO image to be created as controls bound to the action's
 * properties by name. Reading and writing are left to the base class, since there is no alias list
 * to refresh here. Both browse buttons share one helper and differ in the control they name.
 */
#include "plugins/cdburner/pages/create_iso_frame.h"

#include "core/design/ui_functions.h"

namespace quillon {

namespace {

// The control's current text is passed to the dialog as its starting value and is replaced when
// the dialog returns true. The name must be one added by the constructor.
void BrowseISO(TPageModel& page, const std::shared_ptr<IInterface>& action, const char* control) {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(action, page.Control(control).Text, 0, 0, 0, ".iso", "",
                                        TCreateISOFrame::kISOFilter, chosen)) {
    page.Control(control).Text = chosen;
  }
}

}  // namespace

TCreateISOFrame::TCreateISOFrame() : TPageModel("Create ISO Image") {
  AddControl("edtISOFile", CaptionState("ISO file"));
  AddControl("edtVolumeLabel", CaptionState("Volume label"));
  AddControl("chkJoliet", CaptionState("Joliet file system"));
  AddControl("chkUDF", CaptionState("UDF file system"));
  AddControl("chkFailIfBig", CaptionState("Fail if image size greater than:"));
  AddControl("spnMaxImageSize");
  AddControl("lblMB", CaptionState("MB"));
  AddControl("chkPreserveDates", CaptionState("Preserve file creation && modification DateTimes"));
  AddControl("edtBootImage", CaptionState("Bootable image file"));

  Bind({"edtISOFile", "ISOFile", TextConverter(), {}});
  Bind({"edtVolumeLabel", "VolumeLabel", TextConverter(), {}});
  Bind({"chkJoliet", "JolietFS", CheckedConverter(), {}});
  Bind({"chkUDF", "UDFFS", CheckedConverter(), {}});
  Bind({"chkFailIfBig", "FailIfBigImage", CheckedConverter(), {}});
  // Same 1 to 10000 MB range as on the Burn CD/DVD page.
  Bind({"spnMaxImageSize", "MaxImageSize", NumberTextConverter(1, 10000), {}});
  Bind({"chkPreserveDates", "PreserveFileDateTime", CheckedConverter(), {}});
  Bind({"edtBootImage", "BootImage", TextConverter(), {}});
}

void TCreateISOFrame::BrowseISOFile() { BrowseISO(*this, ActionInterface(), "edtISOFile"); }
void TCreateISOFrame::BrowseBootImage() { BrowseISO(*this, ActionInterface(), "edtBootImage"); }

}  // namespace quillon
