/*
 * Extends the shared ini value page with a target variable and an expansion switch. Names go
 * through bindings; the type, the default and the switch are copied by hand, as the switch counts
 * only for one type.
 */
#include "plugins/file/pages/read_ini_frame.h"

#include "core/actions/action_interfaces.h"
#include "plugins/file/ini/read_ini_file_action.h"
#include "plugins/file/pages/text_page_parts.h"

namespace quillon {

TReadIniFrame::TReadIniFrame() {
  AddControl("cmbVariable");
  AddControl("chkExpandVariables", CaptionState("Expand variables in value"));
  // edtValueName is not added here: it has to come from the base class, whose constructor runs
  // first.
  Bind({"edtValueName", "ValueName", TextConverter(), {}});
  Bind({"cmbVariable", "VariableName", VariableListConverter(true, true), {}});
}

void TReadIniFrame::ReadActionData(IKWAction& action) {
  TPageModel::ReadActionData(action);
  if (auto* read = dynamic_cast<TReadIniFileAction*>(&action)) {
    ShowValue(read->GetValueType(), read->GetDefaultValue());
    Control("chkExpandVariables").Checked = read->GetExpandVariablesInValue();
  }
  // The type and the switch were set after the base class's read, so the enabled states are worked
  // out again from them.
  UpdateActions();
}

void TReadIniFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  auto* read = dynamic_cast<TReadIniFileAction*>(&action);
  if (!read) return;
  const TIniValueType type = CheckedValueType();
  read->SetDefaultValue(ValueText());
  // A box left ticked while another type is checked is stored as false.
  read->SetExpandVariablesInValue(type == vtString && Control("chkExpandVariables").Checked);
  read->SetValueType(type);
}

void TReadIniFrame::UpdateActions() {
  TPageModel::UpdateActions();
  ShowTypeControl();
  Control("chkExpandVariables").Enabled = CheckedValueType() == vtString;
}

}  // namespace quillon
