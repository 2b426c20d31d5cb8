/*
 * Serves three registry actions with one page and no bindings. ReadActionData finds the action's
 * type, shows the controls that fit it and fills them; WriteActionData copies them back through
 * the same type tests. The type found is remembered in kind_ and in the caption of chkAllowCreate,
 * so an action must be read before the page writes to it.
 */
#include "plugins/file/pages/read_registry_frame.h"

#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/base/names.h"
#include "plugins/file/pages/page_choices.h"
#include "plugins/file/registry/delete_reg_value_action.h"
#include "plugins/file/registry/read_reg_value_action.h"
#include "plugins/file/registry/reg_root_editor.h"
#include "plugins/file/registry/set_reg_value_action.h"

namespace quillon {

namespace {

// This text is also a marker: UpdateActions compares the caption of chkAllowCreate with it to
// recognise a delete action. Setting the caption from any other string would break that test.
constexpr const char* kDeleteKeyCaption = "Delete Key";

// The result is used as an index into cmbRoot, which works because RootNames walks the same
// choices in the same order.
int RootIndex(uint32_t root) {
  const auto& choices = RegRootChoices();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].Root == root) return int(i);
  }
  return 0;  // any other root shows as the first
}

std::vector<std::string> RootNames() {
  std::vector<std::string> names;
  for (const TRegRootChoice& choice : RegRootChoices()) names.emplace_back(choice.Name);
  return names;
}

}  // namespace

TReadRegistryFrame::TReadRegistryFrame() : TPageModel("Registry") {
  AddControl("cmbRoot", ItemsState(RootNames()));
  AddControl("lblKey", CaptionState("Registry key:"));
  AddControl("edtKey");
  AddControl("lblValueName", CaptionState("Registry value name:"));
  AddControl("edtValueName");
  AddControl("lblValueType", CaptionState("Registry value type:"));
  // The page casts the item's position to TRegValueType and back, so the order here must stay that
  // of the enumeration: position 0 shows as Integer, 4 as ExpandString.
  AddControl("cmbValueType", ItemsState({"Integer", "String", "DWord", "Boolean", "ExpandString"}));
  AddControl("chk64Bit", CaptionState("Use 64-bit registry"));
  AddControl("lblVariable", CaptionState("Read into variable:"));
  AddControl("cmbVariable");
  AddControl("lblValue", CaptionState("New Value"));
  AddControl("edtValue");
  AddControl("chkAllowCreate", CaptionState("Allow create key"));
  AddControl("chkRecursive", CaptionState("Recursive"));
}

void TReadRegistryFrame::ReadActionData(IKWAction& action) {
  TPageModel::ReadActionData(action);
  auto* reg = dynamic_cast<TCustomRegAction*>(&action);
  if (!reg) return;
  auto* read = dynamic_cast<TReadRegValueAction*>(reg);
  auto* set = dynamic_cast<TSetRegValueAction*>(reg);
  auto* del = dynamic_cast<TDeleteRegValueAction*>(reg);
  // A registry action that is neither a read nor a set is treated as a delete.
  kind_ = read ? TKind::Read : set ? TKind::Set : TKind::Delete;

  Control("cmbRoot").ItemIndex = RootIndex(reg->GetRegRoot());
  Control("edtKey").Text = reg->GetRegKey();
  Control("edtValueName").Text = reg->GetRegValueName();
  Control("cmbValueType").ItemIndex = int(reg->GetRegValType());
  Control("chk64Bit").Checked = reg->GetRead64BitKey();
  // Each control is shown or hidden explicitly, so the same page can later read an action of
  // another type.
  for (const char* name : {"lblValueType", "cmbValueType"}) Control(name).Visible = kind_ != TKind::Delete;
  for (const char* name : {"lblVariable", "cmbVariable"}) Control(name).Visible = kind_ == TKind::Read;
  for (const char* name : {"lblValue", "edtValue"}) Control(name).Visible = kind_ == TKind::Set;
  Control("chkAllowCreate").Visible = kind_ != TKind::Read;
  // One check box does two jobs, key creation for a set and key deletion for a delete. The caption
  // must be in place before the UpdateActions call at the end, which depends on it.
  Control("chkAllowCreate").Caption = kind_ == TKind::Delete ? kDeleteKeyCaption : "Allow create key";
  Control("chkRecursive").Visible = kind_ == TKind::Delete;

  if (read) {
    TControlState& variables = Control("cmbVariable");
    variables.Items = ActionVariableNames(action);
    // An empty list gets -1, otherwise the first name is the starting choice. With names A, B, C
    // and a stored B, the loop moves the index to 1.
    variables.ItemIndex = variables.Items.empty() ? -1 : 0;
    for (std::size_t i = 0; i < variables.Items.size(); ++i) {
      if (SameText(variables.Items[i], read->GetKWVariable())) variables.ItemIndex = int(i);
    }
  }
  if (set) {
    Control("edtValue").Text = set->GetRegValue();
    Control("chkAllowCreate").Checked = set->GetAllowCreateKey();
  }
  if (del) {
    Control("chkAllowCreate").Checked = del->GetDeleteKey();
    Control("chkRecursive").Checked = del->GetRecursive();
  }
  // Runs last because it needs both the caption and the tick set above.
  UpdateActions();
}

void TReadRegistryFrame::WriteActionData(IKWAction& action) {
  auto* reg = dynamic_cast<TCustomRegAction*>(&action);
  if (!reg) return;
  const int root = Control("cmbRoot").ItemIndex;
  // An index outside the choices, such as -1 for no selection, leaves the action's root as it was.
  if (root >= 0 && root < int(RegRootChoices().size())) reg->SetRegRoot(RegRootChoices()[std::size_t(root)].Root);
  reg->SetRegKey(Control("edtKey").Text);
  reg->SetRegValueName(Control("edtValueName").Text);
  reg->SetRead64BitKey(Control("chk64Bit").Checked);
  const int type = Control("cmbValueType").ItemIndex;
  // The type list is hidden for a delete, so its position is not stored then. The range check
  // keeps the cast within the enumeration and relies on rtExpandString being the last type
  // offered.
  if (kind_ != TKind::Delete && type >= 0 && type <= int(rtExpandString)) reg->SetRegValType(TRegValueType(type));
  if (auto* read = dynamic_cast<TReadRegValueAction*>(reg)) {
    const TControlState& variables = Control("cmbVariable");
    const int at = variables.ItemIndex;
    // Unlike the root and the type, an invalid index is not skipped here: it stores an empty
    // variable name.
    read->SetKWVariable(at >= 0 && at < int(variables.Items.size()) ? variables.Items[std::size_t(at)] : std::string());
  }
  if (auto* set = dynamic_cast<TSetRegValueAction*>(reg)) {
    set->SetRegValue(Control("edtValue").Text);
    set->SetAllowCreateKey(Control("chkAllowCreate").Checked);
  }
  if (auto* del = dynamic_cast<TDeleteRegValueAction*>(reg)) {
    // For a delete, the shared check box holds the delete-key setting instead of key creation.
    del->SetDeleteKey(Control("chkAllowCreate").Checked);
    del->SetRecursive(Control("chkRecursive").Checked);
  }
}

void TReadRegistryFrame::UpdateActions() {
  TPageModel::UpdateActions();
  const TControlState& check = Control("chkAllowCreate");
  // A page showing a read or a set has the other caption and stops here, so the two states below
  // are changed for a delete alone.
  if (check.Caption != kDeleteKeyCaption) return;
  Control("edtValueName").Enabled = !check.Checked;
  Control("chkRecursive").Enabled = check.Checked;
}

}  // namespace quillon
