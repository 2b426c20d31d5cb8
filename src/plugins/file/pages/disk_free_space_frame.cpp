/*
 * Builds a page where two radios choose between a fixed drive letter and a variable, and a further
 * list names the variable for the result. The radios share one property, and each drive list is
 * bound with the predicate of its own radio. Loading fills the variable lists, lets the base class
 * read the properties, and then settles the selections.
 */
#include "plugins/file/pages/disk_free_space_frame.h"

#include <string>
#include <vector>

#include "core/base/reflection/property_info.h"
#include "plugins/file/pages/page_converters.h"
#include "plugins/file/pages/system_page_lists.h"

namespace quillon {

namespace {

bool LetterChosen(const TPageModel& page) { return page.Control("rbDriveLetter").Checked; }
bool DriveVariableChosen(const TPageModel& page) { return page.Control("rbDriveVariable").Checked; }

// An empty choice stores drive C.
TPageConverter DriveLetterConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Text = property.GetStr(action);
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            property.SetStr(action, control.Text.empty() ? "C" : control.Text);
          }};
}

}  // namespace

TDiskFreeSpaceFrame::TDiskFreeSpaceFrame() : TPageModel("Get Drive Free Space") {
  std::vector<std::string> letters;
  // The count-and-character constructor makes one-letter strings, "A" to "Z", 26 in all.
  for (char letter = 'A'; letter <= 'Z'; ++letter) letters.emplace_back(1, letter);
  AddControl("rbDriveLetter", CaptionState("Drive letter:"));
  AddControl("cmbDrive", ItemsState(letters));
  AddControl("rbDriveVariable", CaptionState("Drive letter from variable:"));
  AddControl("cmbDriveVariable");
  AddControl("lblVariable", CaptionState("Read into variable:"));
  AddControl("cmbVariable");
  Bind({"rbDriveVariable", "DriveFromVariable", CheckedConverter(), {}});
  // Both radios are bound to DriveFromVariable, this one through the opposite converter, so one
  // stored value drives the pair.
  Bind({"rbDriveLetter", "DriveFromVariable", OppositeRadioConverter(), {}});
  Bind({"cmbDrive", "Drive", DriveLetterConverter(), LetterChosen});
  Bind({"cmbDriveVariable", "DriveVariable", TextConverter(), DriveVariableChosen});
  Bind({"cmbVariable", "KWVariable", TextConverter(), {}});
}

void TDiskFreeSpaceFrame::ReadActionData(IKWAction& action) {
  Control("cmbDriveVariable").Items = TypedVariableNames(action, {});
  Control("cmbVariable").Items = TypedVariableNames(action, {});
  TPageModel::ReadActionData(action);
  // This has to follow the base read, because it works on the values that read puts into the
  // controls.
  SelectListedOrFirst(Control("cmbDriveVariable"));
  SelectListedOrFirst(Control("cmbVariable"));
}

}  // namespace quillon
