#include "plugins/file/pages/write_ini_frame.h"

#include "core/actions/action_interfaces.h"
#include "plugins/file/ini/write_ini_file_action.h"

namespace quillon {

TWriteIniFrame::TWriteIniFrame() {
  AddControl("pnlWriteOptions");
  AddControl("chkAllowCreate", CaptionState("Allow file creation"));
  AddControl("chkDeleteIfBlank", CaptionState("Delete entry if blank"));
}

void TWriteIniFrame::ReadActionData(IKWAction& action) {
  TPageModel::ReadActionData(action);
  auto* write = dynamic_cast<TWriteIniFileAction*>(&action);
  Control("pnlWriteOptions").Visible = write != nullptr;
  if (write) {
    Control("edtValueName").Text = write->GetValueName();
    ShowValue(write->GetValueType(), write->GetNewValue());
    Control("chkAllowCreate").Checked = write->GetAllowCreate();
    Control("chkDeleteIfBlank").Checked = write->GetDeleteIfBlank();
  }
  UpdateActions();
}

void TWriteIniFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  // Erase Ini File Section keeps only the file and the section.
  auto* write = dynamic_cast<TWriteIniFileAction*>(&action);
  if (!write) return;
  write->SetValueName(Control("edtValueName").Text);
  write->SetNewValue(ValueText());
  write->SetAllowCreate(Control("chkAllowCreate").Checked);
  write->SetDeleteIfBlank(Control("chkDeleteIfBlank").Checked);
  write->SetValueType(CheckedValueType());
}

void TWriteIniFrame::UpdateActions() {
  TPageModel::UpdateActions();
  ShowTypeControl();
  const bool writing = Control("pnlWriteOptions").Visible;
  for (const char* name : {"edtValueName", "rbString", "rbBoolean", "rbInteger", "chkAllowCreate", "chkDeleteIfBlank"}) {
    Control(name).Visible = writing;
  }
  if (!writing) {
    for (const char* name : {"edtValue", "chkValue", "spnValue"}) Control(name).Visible = false;
  }
}

}  // namespace quillon
