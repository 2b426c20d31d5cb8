/*
 * Builds a page that picks files by pattern or by file set and gives four attributes a three-way
 * choice each. The two radios share UseFileSet, and the predicates BySpec and BySet tie the
 * dependent controls to the radio they belong to. The four groups go through one converter, which
 * maps list positions to attribute settings.
 */
#include "plugins/file/pages/file_attribute_frame.h"

#include <string>

#include "core/base/reflection/property_info.h"
#include "core/design/ui_functions.h"
#include "forms/pages/control_state.h"
#include "plugins/file/files/file_attributes_action.h"
#include "plugins/file/pages/page_choices.h"
#include "plugins/file/pages/page_converters.h"

namespace quillon {
namespace {

// The groups list "Don't touch", "Clear attribute", "Set attribute".
TPageConverter SettingGroup() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            const auto setting = TAttributeSetting(property.GetOrd(action));
            // Any stored value other than asClear or asSet shows as the first item, "Don't touch".
            control.ItemIndex = setting == asClear ? 1 : setting == asSet ? 2 : 0;
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            // This mirrors the reading side: index 1 stores asClear and 2 stores asSet. A group
            // with nothing selected, index -1, stores asNone and so leaves the attribute alone.
            property.SetOrd(action, control.ItemIndex == 1 ? asClear : control.ItemIndex == 2 ? asSet : asNone);
          }};
}

bool BySpec(const TPageModel& page) { return page.Control("rbFileSpec").Checked; }
bool BySet(const TPageModel& page) { return page.Control("rbFileSet").Checked; }

}  // namespace

TFileAttributeFrame::TFileAttributeFrame() : TPageModel("Details") {
  AddControl("rbFileSpec", CaptionState("File spec (eg C:\\MyDir\\*.exe)"));
  AddControl("edtFileSpec");
  AddControl("rbFileSet", CaptionState("FileSet"));
  AddControl("cmbFileSet");
  AddControl("chkRecurse", CaptionState("Recurse directories"));
  AddControl("chkLogAll", CaptionState("Log all affected files"));
  AddControl("chkFailIfNotFound", CaptionState("Fail if no files are found"));
  for (const char* group : {"rgReadOnly", "rgArchive", "rgSystem", "rgHidden"}) {
    // SettingGroup relies on this item order; reordering the texts would make a choice store
    // another setting.
    AddControl(group, ItemsState({"Don't touch", "Clear attribute", "Set attribute"}));
  }
  Control("rgReadOnly").Caption = "Read Only :";
  Control("rgArchive").Caption = "Archive :";
  Control("rgSystem").Caption = "System :";
  Control("rgHidden").Caption = "Hidden :";

  // One property serves both radios, directly here and through the opposite converter for
  // rbFileSpec.
  Bind({"rbFileSet", "UseFileSet", CheckedConverter(), {}});
  Bind({"rbFileSpec", "UseFileSet", OppositeRadioConverter(), {}});
  Bind({"edtFileSpec", "FileSpec", TextConverter(), BySpec});
  Bind({"cmbFileSet", "FileSetName", FileSetNameConverter(), BySet});
  // Recursion and the not-found check carry BySpec because they go with the pattern, while logging
  // has no condition and serves both modes.
  Bind({"chkRecurse", "Recurse", CheckedConverter(), BySpec});
  Bind({"chkLogAll", "LogAllFiles", CheckedConverter(), {}});
  Bind({"chkFailIfNotFound", "FailIfFileNotFound", CheckedConverter(), BySpec});
  Bind({"rgReadOnly", "ReadOnly", SettingGroup(), {}});
  Bind({"rgArchive", "Archive", SettingGroup(), {}});
  Bind({"rgSystem", "SystemFile", SettingGroup(), {}});
  Bind({"rgHidden", "Hidden", SettingGroup(), {}});
}

void TFileAttributeFrame::ReadActionData(IKWAction& action) {
  Control("cmbFileSet").Items = ProjectFileSetNames();
  TPageModel::ReadActionData(action);
}

void TFileAttributeFrame::BrowseFileSpec() {
  std::string chosen;
  // The result is copied after a true return, so otherwise the typed pattern is kept.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFileSpec").Text, 0, 0, 0, "", "Select File",
                                        "All Files (*.*)|*.*", chosen)) {
    Control("edtFileSpec").Text = chosen;
  }
}

}  // namespace quillon
