/*
 * Builds a page that copies or moves a file set to a directory and says what happens to files
 * already there. That policy is one stored number but is shown as three radios and a check box, so
 * a single converter reads and writes the four controls together. Loading fills the list of file
 * sets and then lets the base class read the properties.
 */
#include "plugins/file/pages/fileset_copy_move_frame.h"

#include <string>

#include "core/base/reflection/property_info.h"
#include "core/design/ui_functions.h"
#include "plugins/file/pages/page_choices.h"

namespace quillon {

namespace {

// The stored order of the overwrite modes: fail, overwrite, overwrite read-only too, skip.
enum { kFail = 0, kOverwrite = 1, kReadOnly = 2, kSkip = 3 };

bool Overwriting(const TPageModel& page) { return page.Control("rbOverwrite").Checked; }

// The converter works through the page reference and ignores the control it is bound to, so the
// page must outlive it.
TPageConverter OverwriteModeConverter(TPageModel& page) {
  return {[&page](const TObject& action, const TPropertyInfo& property, TControlState&) {
            const int64_t mode = property.GetOrd(action);
            page.Control("rbFail").Checked = mode == kFail;
            page.Control("rbSkip").Checked = mode == kSkip;
            // Two modes count as overwriting: 1 checks the radio alone, and 2 checks the radio and
            // the read-only box. A number outside 0 to 3 leaves the four controls unchecked.
            page.Control("rbOverwrite").Checked = mode == kOverwrite || mode == kReadOnly;
            page.Control("chkReadOnly").Checked = mode == kReadOnly;
          },
          [&page](TObject& action, const TPropertyInfo& property, const TControlState&) {
            // With no radio checked the mode stays kFail, so existing files are not overwritten by
            // default.
            int64_t mode = kFail;
            if (page.Control("rbSkip").Checked) mode = kSkip;
            // The read-only box is looked at only under this radio: ticked together with rbSkip,
            // it has no effect and 3 is stored.
            if (page.Control("rbOverwrite").Checked) mode = page.Control("chkReadOnly").Checked ? kReadOnly : kOverwrite;
            property.SetOrd(action, mode);
          }};
}

}  // namespace

TFileSetCopyMoveFrame::TFileSetCopyMoveFrame() : TPageModel("FileSet Copy") {
  AddControl("cmbFileSet", CaptionState("FileSet"));
  AddControl("edtDestination", CaptionState("Destination directory"));
  AddControl("rbCopy", CaptionState("Copy files"));
  AddControl("rbMove", CaptionState("Move files"));
  AddControl("chkRefresh", CaptionState("Refresh file set before starting"));
  AddControl("chkRecreate", CaptionState("Recreate source hierarchy (relative to FileSet base directory)"));
  AddControl("chkFailNotFound", CaptionState("Fail if any files not found"));
  AddControl("chkClearAttributes", CaptionState("Clear attributes of created files"));
  AddControl("rbFail", CaptionState("Fail if any destination files exist"));
  AddControl("rbSkip", CaptionState("Skip existing files"));
  AddControl("rbOverwrite", CaptionState("Overwrite existing files"));
  AddControl("chkReadOnly", CaptionState("Overwrite read-only files"));

  Bind({"cmbFileSet", "FileSetName", TextConverter(), {}});
  Bind({"edtDestination", "DestinationFolder", TextConverter(), {}});
  // Both radios are handled by this one binding, which receives their names; rbMove has none of
  // its own.
  Bind({"rbCopy", "Move", RadioButtonsConverter(*this, {"rbCopy", "rbMove"}), {}});
  Bind({"chkRefresh", "RefreshBefore", CheckedConverter(), {}});
  Bind({"chkRecreate", "RecreateHierarchy", CheckedConverter(), {}});
  Bind({"chkFailNotFound", "FailIfFileNotFound", CheckedConverter(), {}});
  Bind({"chkClearAttributes", "ClearAttributes", CheckedConverter(), {}});
  // Bound once, on rbFail, although it covers the other radios and the read-only box too; a second
  // binding would repeat the work.
  Bind({"rbFail", "OverwriteMode", OverwriteModeConverter(*this), {}});
  // No property and no converter: this entry is there for the Overwriting condition, and the box's
  // value travels within OverwriteMode.
  Bind({"chkReadOnly", "", {}, Overwriting});
}

void TFileSetCopyMoveFrame::ReadActionData(IKWAction& action) {
  // The names are in the list before the base class reads the stored one into the control.
  Control("cmbFileSet").Items = ProjectFileSetNames();
  TPageModel::ReadActionData(action);
}

void TFileSetCopyMoveFrame::BrowseDestination() {
  std::string chosen;
  // A result other than true leaves the destination as it was.
  if (TUIFunctions::ActionBrowseForDirectory(ActionInterface(), Control("edtDestination").Text,
                                             "Select Destination Directory", chosen)) {
    Control("edtDestination").Text = chosen;
  }
}

}  // namespace quillon
