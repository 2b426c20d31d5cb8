/*
 * Keeps a list of file names and wildcards that the user extends from a file dialog, a folder
 * dialog or a typed text. The entries and their selection live in the "lbFiles" control, which the
 * methods look up by name. The adding methods skip an entry that is already there, and typed or
 * picked files must also pass CheckFileName. Methods that remove or replace entries also reset the
 * selection, since its indexes would no longer fit.
 */
#include "forms/file_and_dir_list_frame.h"

#include <algorithm>
#include <utility>

#include "core/base/names.h"
#include "core/design/file_dialogs.h"
#include "core/design/ui_functions.h"

namespace quillon {
namespace {

// Accepts either slash as an ending and adds "/" otherwise; an empty folder becomes "/".
std::string WithTrailingDelimiter(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

}  // namespace

TFilesAndDirListFrame::TFilesAndDirListFrame() : TPageModel("Unknown") {
  // These names are the keys the other methods pass to Control, so a renamed control must be
  // renamed there too.
  AddControl("lblHeading", CaptionState("Exclude Files"));
  AddControl("lbFiles");
  AddControl("btnAdd", CaptionState("Add"));
  AddControl("btnEdit", CaptionState("Edit"));
  AddControl("btnDelete", CaptionState("Delete"));
  AddControl("menuFiles", CaptionState("Files..."));
  AddControl("menuFolder", CaptionState("Folder..."));
  AddControl("menuOther", CaptionState("Other..."));
}

void TFilesAndDirListFrame::SetupDialog(const std::string& heading, const std::string& defaultOtherWildCard,
                                        const std::string& defaultFolderWildCard) {
  SetHeading(heading);
  defaultOtherWildCard_ = defaultOtherWildCard;
  defaultFolderWildCard_ = defaultFolderWildCard;
}

void TFilesAndDirListFrame::SetHeading(const std::string& text, int headingRight) {
  Control("lblHeading").Caption = text;
  bevel_ = widget_facts::BevelBeside(headingRight);
}

void TFilesAndDirListFrame::SetFileMultiSel(bool multiSelect) {
  multiSelect_ = multiSelect;
  Control("menuFiles").Caption = multiSelect ? "Files..." : "File...";
}

// Adds nothing itself: it sets which of the three menu lines can be chosen, and those lead to
// AddFiles, AddFolder and AddOther.
void TFilesAndDirListFrame::Add() {
  Control("menuFiles").Enabled = allowFiles_;
  Control("menuOther").Enabled = allowOther_;
  Control("menuFolder").Enabled = allowFolders_;
}

void TFilesAndDirListFrame::AddFiles() {
  TFileDialogRequest request;
  request.Filter = fileSpec_;
  if (multiSelect_) request.Options |= kOpenOptionAllowMultiSelect;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  if (!answer.Confirmed) return;
  for (const std::string& file : answer.Files) {
    AddChecked(file);
    // In single-file mode only the first file counts, even if the dialog hands back more.
    if (!multiSelect_) break;
  }
}

void TFilesAndDirListFrame::AddFolder() {
  std::string folder;
  if (!TUIFunctions::ActionBrowseForDirectory(ActionInterface(), "", "Select a folder", folder)) return;
  // The entry as it will stand is what must not be there yet.
  std::string entry = WithTrailingDelimiter(folder) + defaultFolderWildCard_;
  if (!Contains(entry)) Control("lbFiles").Items.push_back(std::move(entry));
}

void TFilesAndDirListFrame::AddOther() {
  std::string value = defaultOtherWildCard_;
  if (InputQuery("Other Filespec", "Filespec:", value) && !value.empty()) AddChecked(std::move(value));
}

void TFilesAndDirListFrame::EditSelected() {
  TControlState& list = Control("lbFiles");
  const int index = list.ItemIndex;
  if (index < 0 || index >= int(list.Items.size())) return;
  std::string value = list.Items[index];
  // Cancelling or failing the name check returns before the list is touched, so the old entry
  // stays.
  if (!InputQuery("Edit value", "New value:", value) || !CheckFileName(value)) return;
  list.Items.erase(list.Items.begin() + index);
  list.ItemIndex = -1;
  list.Selected.clear();
  // The edited value goes to the end of the list and is selected there, not put back at its old
  // position. An empty value that passed the check simply removes the entry.
  if (!value.empty()) AppendAndSelect(std::move(value));
}

void TFilesAndDirListFrame::DeleteSelected() {
  TControlState& list = Control("lbFiles");
  std::vector<int> chosen = list.Selected;
  std::sort(chosen.begin(), chosen.end());
  // Erases from the highest index down, so the lower ones stay right. With {1, 3}, erasing 1 first
  // would move entry 3 to index 2.
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    if (*it >= 0 && *it < int(list.Items.size())) list.Items.erase(list.Items.begin() + *it);
  }
  list.Selected.clear();
  list.ItemIndex = -1;
}

// Replaces the whole list as given, with no check for duplicates or names.
void TFilesAndDirListFrame::SetEntries(std::vector<std::string> entries) {
  TControlState& list = Control("lbFiles");
  list.Items = std::move(entries);
  list.Selected.clear();
  list.ItemIndex = -1;
}

void TFilesAndDirListFrame::Select(std::vector<int> indexes) {
  TControlState& list = Control("lbFiles");
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                               [&list](int index) { return index < 0 || index >= int(list.Items.size()); }),
                indexes.end());
  // Repeats must go because DeleteSelected erases once per index, and a second 1 would take the
  // following entry as well.
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  // After sorting, the current item is the lowest chosen index, whatever order the caller gave.
  list.ItemIndex = indexes.empty() ? -1 : indexes.front();
  list.Selected = std::move(indexes);
}

bool TFilesAndDirListFrame::Contains(const std::string& entry) const {
  const auto& items = Entries();
  return std::any_of(items.begin(), items.end(), [&entry](const std::string& item) { return SameText(item, entry); });
}

// A duplicate is dropped first, so CheckFileName runs only for entries that are new to the list.
void TFilesAndDirListFrame::AddChecked(std::string entry) {
  if (Contains(entry) || !CheckFileName(entry)) return;
  Control("lbFiles").Items.push_back(std::move(entry));
}

void TFilesAndDirListFrame::AppendAndSelect(std::string entry) {
  TControlState& list = Control("lbFiles");
  list.Items.push_back(std::move(entry));
  list.ItemIndex = int(list.Items.size()) - 1;
  list.Selected = {list.ItemIndex};
}

}  // namespace quillon
