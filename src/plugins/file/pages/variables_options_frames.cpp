#include "plugins/file/pages/variables_options_frames.h"

#include "core/actions/action_interfaces.h"
#include "plugins/file/variables/variables_load_action.h"

namespace quillon {

namespace {

// A check box that shows the opposite of its Boolean property.
TPageConverter InverseCheckedConverter() {
  return {[](const TObject& action, const TPropertyInfo& property, TControlState& control) {
            control.Checked = property.GetOrd(action) == 0;
          },
          [](TObject& action, const TPropertyInfo& property, const TControlState& control) {
            property.SetOrd(action, control.Checked ? 0 : 1);
          }};
}

}  // namespace

TVariablesSaveOptionsFrame::TVariablesSaveOptionsFrame() : TPageModel("Save Options") {
  AddControl("edtSectionName", CaptionState("INI file section name"));
  AddControl("chkEraseSection", CaptionState("Erase section before saving"));
  AddControl("edtEncryptionKey", CaptionState("Encryption Key (leave blank to save unencrypted)"));
  Bind({"edtSectionName", "SectionName", TextConverter(), {}});
  Bind({"chkEraseSection", "EraseSection", CheckedConverter(), {}});
  Bind({"edtEncryptionKey", "EncryptionKey", TextConverter(), {}});
}

TVariablesLoadOptionsFrame::TVariablesLoadOptionsFrame() : TPageModel("Load Options") {
  AddControl("edtSectionName", CaptionState("INI file section name"));
  AddControl("chkFailIfNotDefined", CaptionState("Fail if variable not defined"));
  AddControl("grpNotInIni", CaptionState("If variable not in INI file"));
  AddControl("rbIgnore", CaptionState("Ignore"));
  AddControl("rbFail", CaptionState("Fail action"));
  AddControl("rbWrite", CaptionState("Write variable to INI"));
  AddControl("chkFailIfFileNotFound", CaptionState("Fail if INI file not found"));
  AddControl("edtEncryptionKey", CaptionState("Encryption Key (leave blank if not encrypted) "));
  Bind({"edtSectionName", "SectionName", TextConverter(), {}});
  Bind({"chkFailIfNotDefined", "FailIfVariableNotDefined", CheckedConverter(), {}});
  Bind({"chkFailIfFileNotFound", "IgnoreFileNotFound", InverseCheckedConverter(), {}});
  Bind({"edtEncryptionKey", "EncryptionKey", TextConverter(), {}});
}

void TVariablesLoadOptionsFrame::ReadActionData(IKWAction& action) {
  TPageModel::ReadActionData(action);
  auto* load = dynamic_cast<TKWVariablesLoadAction*>(&action);
  if (!load) return;
  // Failing takes precedence over writing.
  const bool fail = load->GetFailIfVariableNotInIniFile();
  const bool write = !fail && load->GetCreateVarInINIifNotExists();
  Control("rbFail").Checked = fail;
  Control("rbWrite").Checked = write;
  Control("rbIgnore").Checked = !fail && !write;
}

void TVariablesLoadOptionsFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  auto* load = dynamic_cast<TKWVariablesLoadAction*>(&action);
  if (!load) return;
  load->SetFailIfVariableNotInIniFile(Control("rbFail").Checked);
  load->SetCreateVarInINIifNotExists(Control("rbWrite").Checked);
}

}  // namespace quillon
