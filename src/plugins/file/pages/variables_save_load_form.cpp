#include "plugins/file/pages/variables_save_load_form.h"

#include <algorithm>

#include "core/actions/action_interfaces.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/design/ui_functions.h"
#include "core/types/variable_types.h"
#include "plugins/file/variables/variables_load_action.h"
#include "plugins/file/variables/variables_save_action.h"

namespace quillon {

namespace {

// The grid's word for a stored type text; a text it does not know shows as "String".
std::string GridType(const std::string& stored) {
  for (const char* type : {"String", "Integer", "Boolean"}) {
    if (SameText(stored, type)) return type;
  }
  return "String";
}

}  // namespace

TVariablesSaveLoadForm::TVariablesSaveLoadForm() : TPageModel("Details") {
  AddControl("edtIniFile");
  AddControl("grdVariables");
  AddControl("colType", CaptionState("Type"));
  AddControl("lblSelected", CaptionState("0 variables selected"));
  AddControl("chkSaveAll", CaptionState("Save all"));
  Bind({"edtIniFile", "INIFile", TextConverter(), {}});
}

void TVariablesSaveLoadForm::ReadActionData(IKWAction& action) {
  TPageModel::ReadActionData(action);
  auto* common = dynamic_cast<TKWVariablesSaveLoadAction*>(&action);
  if (!common) return;
  auto* load = dynamic_cast<TKWVariablesLoadAction*>(&action);
  auto* save = dynamic_cast<TKWVariablesSaveAction*>(&action);
  loading_ = load != nullptr;
  Control("colType").Visible = loading_;
  Control("chkSaveAll").Visible = !loading_;
  Control("chkSaveAll").Checked = save && save->GetSaveAll();

  TStringList names;
  common->GetVariablesList(names, loading_, TVariableScopes{}, false, TVariableTypes{});
  const TStringList& listed = *common->GetVariables();
  rows_.clear();
  for (const std::string& name : names) {
    TRow row;
    row.Variable = name;
    for (int i = 0; i < listed.Count(); ++i) {
      if (!SameText(listed[i], name)) continue;
      row.Checked = true;
      if (load && i < load->GetVariableTypes()->Count()) row.Type = GridType((*load->GetVariableTypes())[i]);
      break;
    }
    rows_.push_back(std::move(row));
  }
  ShowSelectedCount(std::size_t(listed.Count()));
}

void TVariablesSaveLoadForm::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  auto* common = dynamic_cast<TKWVariablesSaveLoadAction*>(&action);
  if (!common) return;
  auto* load = dynamic_cast<TKWVariablesLoadAction*>(&action);
  common->GetVariables()->Clear();
  if (load) load->GetVariableTypes()->Clear();
  for (const TRow& row : rows_) {
    if (!row.Checked) continue;
    common->GetVariables()->Add(row.Variable);
    if (load) load->GetVariableTypes()->Add(row.Type);
  }
  if (auto* save = dynamic_cast<TKWVariablesSaveAction*>(&action)) save->SetSaveAll(Control("chkSaveAll").Checked);
}

void TVariablesSaveLoadForm::SetChecked(std::size_t row, bool checked) {
  if (row >= rows_.size()) return;
  rows_[row].Checked = checked;
  ShowSelectedCount(std::size_t(std::count_if(rows_.begin(), rows_.end(), [](const TRow& r) { return r.Checked; })));
}

void TVariablesSaveLoadForm::SetType(std::size_t row, const std::string& type) {
  if (row < rows_.size()) rows_[row].Type = GridType(type);
}

void TVariablesSaveLoadForm::ShowSelectedCount(std::size_t count) {
  Control("lblSelected").Caption = std::to_string(count) + " variables selected";
}

void TVariablesSaveLoadForm::BrowseIniFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtIniFile").Text, 0, 0, 0, "", "Select File",
                                        "Ini Files (*.ini)|*.INI", chosen)) {
    Control("edtIniFile").Text = chosen;
  }
}

}  // namespace quillon
