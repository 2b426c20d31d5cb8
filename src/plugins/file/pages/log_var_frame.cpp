/*
 * Lets the user log every variable or just those ticked in a list. The fail box travels through a
 * binding, while the radio pair and the check list are copied by hand in ReadActionData and
 * WriteActionData. Selected holds indexes into the list's Items, so whoever refills Items must
 * rebuild Selected as well.
 */
#include "plugins/file/pages/log_var_frame.h"

#include "core/actions/action_interfaces.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/types/variable_types.h"
#include "plugins/file/variables/log_variables_action.h"

namespace quillon {

TLogVarFrame::TLogVarFrame() : TPageModel("Log Variables") {
  AddControl("rbSelected", CaptionState("Log selected variables"));
  AddControl("rbAll", CaptionState("Log all defined variables"));
  AddControl("clbVariables", CaptionState("Variables to log"));
  AddControl("btnCheckAll", CaptionState("Check All"));
  AddControl("btnUncheckAll", CaptionState("Uncheck All"));
  AddControl("chkFailIfNotDefined", CaptionState("Fail if any variables do not exist at runtime"));
  // Gives the radio pair a valid state before any action has been read.
  Control("rbSelected").Checked = true;
  Bind({"chkFailIfNotDefined", "FailIfNotDefined", CheckedConverter(), {}});
}

void TLogVarFrame::ReadActionData(IKWAction& action) {
  auto* log = dynamic_cast<TKWLogVariablesAction*>(&action);
  if (log) {
    Control("rbAll").Checked = log->GetLogAllVariables();
    Control("rbSelected").Checked = !log->GetLogAllVariables();
    TStringList names;
    log->GetVariablesList(names, false, TVariableScopes{}, false, TVariableTypes{});
    TControlState& list = Control("clbVariables");
    list.Items.assign(names.begin(), names.end());
    list.Selected.clear();
    // Ticks each listed name that matches a stored entry. With items A, B, C and stored entries C,
    // A, Selected becomes 0, 2: list order, not stored order. The break keeps a name stored twice
    // from adding its index twice.
    for (std::size_t i = 0; i < list.Items.size(); ++i) {
      for (const std::string& entry : *log->GetVariablesToLog()) {
        if (SameText(entry, list.Items[i])) {
          list.Selected.push_back(int(i));
          break;
        }
      }
    }
  }
  TPageModel::ReadActionData(action);
}

void TLogVarFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  auto* log = dynamic_cast<TKWLogVariablesAction*>(&action);
  // For an action of another type the bindings have already run and nothing more is stored.
  if (!log) return;
  log->SetLogAllVariables(Control("rbAll").Checked);
  // Entries that are no current variable name (expressions, for one) do not survive the page.
  const TControlState& list = Control("clbVariables");
  // The stored list is rebuilt from the ticked indexes, and an index outside Items is skipped.
  log->GetVariablesToLog()->Clear();
  for (int index : list.Selected) {
    if (index >= 0 && index < int(list.Items.size())) log->GetVariablesToLog()->Add(list.Items[std::size_t(index)]);
  }
}

void TLogVarFrame::UpdateActions() {
  TPageModel::UpdateActions();
  const bool selected = Control("rbSelected").Checked;
  for (const char* name : {"clbVariables", "btnCheckAll", "btnUncheckAll", "chkFailIfNotDefined"}) {
    Control(name).Enabled = selected;
  }
}

void TLogVarFrame::CheckAll(bool checked) {
  TControlState& list = Control("clbVariables");
  // Clearing first means that a second Check All still leaves each index in Selected once.
  list.Selected.clear();
  if (!checked) return;
  for (std::size_t i = 0; i < list.Items.size(); ++i) list.Selected.push_back(int(i));
}

}  // namespace quillon
