/*
 * Edits a list of field and variable pairs beside a file name and two switches. Loading copies the
 * action's list into Rows, the row methods change that copy, and writing rebuilds the action's
 * list from it, so edits reach the action when WriteActionData runs. SelectedRow is shared by the
 * row methods and the button states, with -1 for no selection.
 */
#include "plugins/file/pages/extract_version_info_frame.h"

#include "core/design/ui_functions.h"
#include "plugins/file/pages/variable_select_form.h"
#include "plugins/file/versioninfo/extract_version_info_action.h"

namespace quillon {

TExtractFileVersionInfoFrame::TExtractFileVersionInfoFrame() : TPageModel("Details") {
  AddControl("edtFileName");
  AddControl("btnAdd", CaptionState("Add"));
  AddControl("btnDelete", CaptionState("Delete"));
  AddControl("btnMoveUp", CaptionState("Move Up"));
  AddControl("btnMoveDown", CaptionState("Move Down"));
  AddControl("chkIgnoreIfNotFound", CaptionState("Ignore version information fields that aren't found"));
  AddControl("chkIgnoreVerBlockMissing", CaptionState("Ignore missing version info block"));
  Bind({"edtFileName", "FileName", TextConverter(), {}});
  Bind({"chkIgnoreIfNotFound", "IgnoreIfNotFound", CheckedConverter(), {}});
  Bind({"chkIgnoreVerBlockMissing", "IgnoreVerBlockMissing", CheckedConverter(), {}});
}

void TExtractFileVersionInfoFrame::ReadActionData(IKWAction& action) {
  // Clearing first keeps a second load from appending to the rows of the previous one.
  Rows.clear();
  SelectedRow = -1;
  // For an action of another type the cast gives null and the grid stays empty.
  if (auto* extract = dynamic_cast<TKWExtractFileVerInfoAction*>(&action)) {
    const TStringList& list = extract->GetVerInfoList();
    // Entries have the form name=value, so "FileVersion=Ver" becomes the pair FileVersion and Ver.
    for (int i = 0; i < list.Count(); ++i) Rows.emplace_back(list.Names(i), list.ValueFromIndex(i));
  }
  TPageModel::ReadActionData(action);
}

void TExtractFileVersionInfoFrame::WriteActionData(IKWAction& action) {
  TPageModel::WriteActionData(action);
  if (auto* extract = dynamic_cast<TKWExtractFileVerInfoAction*>(&action)) {
    TStringList& list = extract->VerInfoList();
    // The list is rebuilt from nothing, which is how deletions and moves take effect; the row
    // order becomes the stored order.
    list.Clear();
    for (const auto& [field, variable] : Rows) list.Add(field + "=" + variable);
  }
}

void TExtractFileVersionInfoFrame::UpdateActions() {
  TPageModel::UpdateActions();
  // The casts to int matter: compared as unsigned, -1 would turn into a huge number.
  const bool selected = SelectedRow >= 0 && SelectedRow < int(Rows.size());
  Control("btnDelete").Enabled = selected;
  Control("btnMoveUp").Enabled = selected && SelectedRow > 0;
  // With three rows and row 2 selected, 2 + 1 < 3 is false, so the last row cannot move down.
  Control("btnMoveDown").Enabled = selected && SelectedRow + 1 < int(Rows.size());
}

void TExtractFileVersionInfoFrame::BrowseFile() {
  std::string chosen;
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), Control("edtFileName").Text, 0, 0, 0, "", "Select File",
                                        "Win32 and .Net Executables (*.exe, *.dll, *.ocx)|*.exe;*.dll;*.ocx",
                                        chosen)) {
    Control("edtFileName").Text = chosen;
  }
}

void TExtractFileVersionInfoFrame::AddRow() {
  Rows.emplace_back();
  // The new empty row becomes the selection, so the move and delete buttons act on it at once.
  SelectedRow = int(Rows.size()) - 1;
  UpdateActions();
}

void TExtractFileVersionInfoFrame::DeleteRow() {
  if (SelectedRow < 0 || SelectedRow >= int(Rows.size())) return;
  Rows.erase(Rows.begin() + SelectedRow);
  // The old index would now mean the following row, or none, so the selection is dropped.
  SelectedRow = -1;
  UpdateActions();
}

void TExtractFileVersionInfoFrame::MoveUp() {
  if (SelectedRow <= 0 || SelectedRow >= int(Rows.size())) return;
  std::swap(Rows[std::size_t(SelectedRow)], Rows[std::size_t(SelectedRow - 1)]);
  // The selection follows the moved row, so repeated calls carry the same row further up.
  --SelectedRow;
  UpdateActions();
}

void TExtractFileVersionInfoFrame::MoveDown() {
  if (SelectedRow < 0 || SelectedRow + 1 >= int(Rows.size())) return;
  std::swap(Rows[std::size_t(SelectedRow)], Rows[std::size_t(SelectedRow + 1)]);
  ++SelectedRow;
  UpdateActions();
}

void TExtractFileVersionInfoFrame::EditRow(int row) {
  if (row < 0 || row >= int(Rows.size()) || !Action()) return;
  // The dialog gets copies, and the row changes only when it returns true.
  std::string field = Rows[std::size_t(row)].first;
  std::string variable = Rows[std::size_t(row)].second;
  if (SelectVariable(*Action(), field, variable)) Rows[std::size_t(row)] = {field, variable};
}

}  // namespace quillon
