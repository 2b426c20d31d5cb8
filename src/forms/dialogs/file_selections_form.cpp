/*
 * Lets the user build a list of files and folders, each with a destination on a disc, from a
 * folder browser or from typed fields. The form edits its own copy of the list, and view_ mirrors
 * it as rows. A row finds its entry by the pair of selection text and destination, so both sides
 * have to change together. The control last clicked, kept in focus_, decides where an add takes
 * its input from and which actions are enabled. EditFileSelections drives the whole course: copy
 * in, show, and copy out on confirmation.
 */
#include "forms/dialogs/file_selections_form.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <utility>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/design/file_dialogs.h"
#include "core/utils/file_name_text.h"
#include "platform/filesystem/file_system.h"
#include "platform/registry_store.h"

namespace quillon {
namespace {

constexpr const char* kSelectionFilter = "Text (*.txt)|*.txt";
constexpr const char* kUnableToAdd = "Unable to add/modify selection: \r\n\r\n";
// The save dialog asks before it overwrites a file.
constexpr uint32_t kSaveOptionOverwritePrompt = 1u << 1;

// A folder of the shell that is not an archive the shell shows as one.
bool IsRealFolder(const TShellItem& item) {
  // The comparison ignores case, so a shell folder named "Backup.ZIP" counts as a file and is
  // added without recursion or file spec.
  std::string lower = item.Name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return item.IsFolder && !(lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".zip") == 0);
}

// The folder of a path, without its trailing delimiter.
std::string FolderOfPath(const std::string& path) {
  // "/home/a.txt" gives "/home" and "/a.txt" gives "/", where cutting at the slash would leave
  // nothing. A path with no slash gives an empty string.
  const std::size_t at = path.find_last_of('/');
  if (at == std::string::npos) return {};
  return at == 0 ? "/" : path.substr(0, at);
}

}  // namespace

// Turns a host path into a disc path by removing the drive, if there is one, and switching the
// slashes: "/home/docs" without a drive becomes "\home\docs".
std::string DiscDestinationOf(const std::string& hostPath) {
  std::string result = hostPath;
  const std::string drive = ExtractFileDrive(hostPath);
  if (!drive.empty()) {
    const std::size_t at = result.find(drive);
    if (at != std::string::npos) result.erase(at, drive.size());
  }
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}

// A null registry is replaced by a new store and the list starts out empty, so later methods use
// both without null checks. The hidden-files box and the shell are set to the same state here.
TFrmFileSelections::TFrmFileSelections(std::shared_ptr<IRegistryStore> registry, IFileSystem* files)
    : TDialogModel("TFrmFileSelections", "File Selection"),
      registry_(registry ? std::move(registry) : NewRegistryStore()),
      shell_(files),
      list_(std::make_unique<TFileSelectionList>()) {
  edtCurrDir.Caption = "File/folder:";
  edtFileSpec.Caption = "File spec:";
  edtDestination.Caption = "Destination:";
  chkRecurse.Caption = "Recurse";
  chkRegExpr.Caption = "Regular Expression";
  chkShowHidden.Caption = "Show Hidden Files and Directories";
  chkShowHidden.Checked = true;
  actAddFiles.Caption = "Add Selected File(s)";
  actRemoveFiles.Caption = "Remove Selected File(s)";
  actUpdateFile.Caption = "Update File/Folder";
  shell_.SetShowHidden(true);
  shell_.SetViewStyle(TShellViewStyle::List);
}

// Works on a clone, so edits don't reach the caller's list if the dialog is cancelled. Null keeps
// the empty list from the constructor.
void TFrmFileSelections::Initialise(TFileSelectionList* list) {
  if (list) list_ = list->Clone();
}

std::unique_ptr<TFileSelectionList> TFrmFileSelections::GetFileSelections() { return list_->Clone(); }

// Adding a row also selects it and loads its fields, so the selection is reset afterwards and the
// first row chosen last. Rows are appended to what view_ already holds; a reload has to clear it
// first.
void TFrmFileSelections::FormShow() {
  for (int i = 0; i < list_->GetSelectionCount(); ++i) AddSelectionToView(list_->GetSelectionAtIndex(i));
  for (TSelectionViewItem& item : view_) item.Selected = false;
  ReadLastPath();
  if (!view_.empty()) SelectOnlyViewItem(0);
}

void TFrmFileSelections::ReadLastPath() {
  try {
    TRegistryValue value;
    if (!registry_->KeyExists(TRegistryRoot::CurrentUser, kRegistryKey) ||
        !registry_->ReadValue(TRegistryRoot::CurrentUser, kRegistryKey, kLastPathValue, value)) {
      return;
    }
    // The stored text ends at its first NUL, the one OK appends. Without a NUL, find gives npos
    // and the whole data is taken.
    std::string path = value.Data.substr(0, value.Data.find('\0'));
    shell_.SelectFolder(path);
  } catch (const ERegistryStoreError&) {
    // An unreadable store leaves the tree at its default folder, as a missing value does.
  }
}

// Leaves Size alone, because its callers treat it differently: a new row takes the selection's
// size and an updated one is blanked. Recurse is empty for a file, where it has no meaning.
void TFrmFileSelections::FillViewItem(TSelectionViewItem& item, const TFileSelection& selection) const {
  item.ImageIndex = selection.GetIsFolder() ? 0 : 1;
  item.Recurse = selection.GetIsFolder() ? (selection.GetRecurse() ? "Yes" : "No") : "";
  item.Selection = selection.GetSelection();
  item.Destination = selection.GetDestination();
}

void TFrmFileSelections::AddSelectionToView(const TFileSelection& selection) {
  const std::string identity = selection.GetSelection();
  if (identity.empty()) return;
  for (const TSelectionViewItem& item : view_) {
    // The same path may be listed twice with different destinations; only a match of both is a
    // duplicate.
    if (item.Selection == identity && item.Destination == selection.GetDestination()) return;
  }
  TSelectionViewItem item;
  FillViewItem(item, selection);
  item.Size = selection.GetSize();
  view_.push_back(std::move(item));
  SelectOnlyViewItem(int(view_.size()) - 1);
}

// The index must be below the row count; a negative one just clears the selection. While
// deletingFiles_ is set the rows are still marked, but the fields and the Remove action are left
// alone.
void TFrmFileSelections::SelectOnlyViewItem(int index) {
  for (std::size_t i = 0; i < view_.size(); ++i) view_[i].Selected = int(i) == index;
  if (deletingFiles_ || index < 0) return;
  // A change of the view's selection enables Remove and loads the fields from the item.
  actRemoveFiles.Enabled = true;
  const TSelectionViewItem& item = view_[std::size_t(index)];
  if (TFileSelection* selection = list_->FindSelection(item.Selection, item.Destination)) LoadFieldsFrom(*selection);
}

void TFrmFileSelections::ClickViewItems(std::vector<int> indexes) {
  focus_ = TSelectionsFocus::View;
  // Indexes outside the view are dropped before any is used to address a row.
  std::erase_if(indexes, [this](int index) { return index < 0 || index >= int(view_.size()); });
  for (TSelectionViewItem& item : view_) item.Selected = false;
  for (int index : indexes) view_[std::size_t(index)].Selected = true;
  if (indexes.empty()) {
    actRemoveFiles.Enabled = false;
    return;
  }
  actRemoveFiles.Enabled = true;
  // The fields follow the first index passed, not the topmost row: {3, 1} selects both rows and
  // loads row 3.
  const TSelectionViewItem& item = view_[std::size_t(indexes.front())];
  if (TFileSelection* selection = list_->FindSelection(item.Selection, item.Destination)) LoadFieldsFrom(*selection);
}

// Filling the fields is not a user edit, so the Modified flags are cleared and the box states
// recorded after the values are in. In the other order, UpdateActions would compare against the
// previous item's boxes.
void TFrmFileSelections::LoadFieldsFrom(const TFileSelection& selection) {
  edtCurrDir.Text = selection.GetPath();
  edtFileSpec.Text = selection.GetRegExprPattern();
  chkRecurse.Checked = selection.GetRecurse();
  chkRegExpr.Checked = selection.GetIsRegExpr();
  edtDestination.Text = selection.GetDestination();
  SetFolderFieldsEnabled(selection.GetIsFolder());
  ClearModified();
  RecordBoxStates();
}

// The enabled state of edtFileSpec is more than appearance: SelectionFromFields and UpdateFile
// read it as the answer to whether the entry is a folder.
void TFrmFileSelections::SetFolderFieldsEnabled(bool folder) {
  edtFileSpec.Enabled = folder;
  lblFileSpec.Enabled = folder;
  chkRecurse.Enabled = folder;
  chkRegExpr.Enabled = folder;
}

void TFrmFileSelections::ClearModified() {
  edtCurrDir.Modified = false;
  edtFileSpec.Modified = false;
  edtDestination.Modified = false;
}

// Check boxes have no Modified flag in use here, so a change is detected by comparing them with
// these remembered states.
void TFrmFileSelections::RecordBoxStates() {
  chkRecurseOriginalState_ = chkRecurse.Checked;
  chkRegExprOriginalState_ = chkRegExpr.Checked;
}

void TFrmFileSelections::ClickTreeFolder(const std::string& folder) {
  focus_ = TSelectionsFocus::Other;
  // If the shell cannot select the folder the fields keep their content, though the focus has
  // already moved.
  if (!shell_.SelectFolder(folder)) return;
  edtCurrDir.Text = folder;
  // Enabling the file spec makes the next add from the fields a folder entry.
  lblFileSpec.Enabled = true;
  edtFileSpec.Enabled = true;
  edtFileSpec.Text = "*.*";
  edtDestination.Text = "\\";
  edtCurrDir.Modified = false;
  edtFileSpec.Modified = false;
}

void TFrmFileSelections::ClickShellItems(std::vector<int> indexes) {
  focus_ = TSelectionsFocus::ShellList;
  shell_.SelectItems(std::move(indexes));
  // Several items may be selected, but the fields describe the focused one. With none, or one
  // without a path, they stay as they are.
  const TShellItem* item = shell_.FocusedItem();
  if (!item || item->Path.empty()) return;
  edtCurrDir.Text = item->Path;
  edtDestination.Text = "\\";
  if (IsRealFolder(*item)) {
    SetFolderFieldsEnabled(true);
    edtFileSpec.Text = "*.*";
    chkRecurse.Checked = true;
    chkRegExpr.Checked = false;
    // A folder keeps its host path on the disc, while a file goes to the root "\" set above.
    edtDestination.Text = DiscDestinationOf(item->Path);
  } else {
    SetFolderFieldsEnabled(false);
    edtFileSpec.Text.clear();
    chkRecurse.Checked = false;
    chkRegExpr.Checked = false;
  }
  ClearModified();
  RecordBoxStates();
}

// Unlike the click handlers, the three edit methods set Modified, which is what lets UpdateActions
// offer Update.
void TFrmFileSelections::EditCurrDir(std::string text) {
  edtCurrDir.Text = std::move(text);
  edtCurrDir.Modified = true;
}

void TFrmFileSelections::EditFileSpec(std::string text) {
  edtFileSpec.Text = std::move(text);
  edtFileSpec.Modified = true;
}

void TFrmFileSelections::EditDestination(std::string text) {
  edtDestination.Text = std::move(text);
  edtDestination.Modified = true;
}

// After a click in the shell list the selected items are added, with the keys as modifiers. In the
// other cases the fields are added and the keys are ignored.
void TFrmFileSelections::AddFiles(bool ctrl, bool shift) {
  if (focus_ == TSelectionsFocus::ShellList) {
    AddShellItems(ctrl, shift);
  } else {
    AddFromFields();
  }
}

void TFrmFileSelections::DropOnView(bool ctrl, bool shift) {
  // A drop comes from the shell list, so the focus is set to make AddFiles take the shell items
  // rather than the fields.
  focus_ = TSelectionsFocus::ShellList;
  AddFiles(ctrl, shift);
}

void TFrmFileSelections::AddShellItems(bool ctrl, bool shift) {
  // The chosen items are copied first: adding moves the view's selection, never the shell's.
  std::vector<TShellItem> chosen;
  for (int index : shell_.SelectedItems()) chosen.push_back(shell_.Items()[std::size_t(index)]);
  for (const TShellItem& item : chosen) {
    // Ctrl replaces a folder by the files inside it, and Shift with it keeps to the folder's own
    // level. Without Ctrl the folder becomes a single recursive entry.
    if (ctrl && IsRealFolder(item)) {
      std::vector<TShellItem> files;
      CollectFiles(item.Path, !shift, files);
      for (const TShellItem& file : files) {
        auto selection = std::make_unique<TFileSelection>();
        selection->SetPath(file.Path);
        selection->SetSize(std::to_string(file.Size / 1024) + "KB");
        // The destination is the folder holding the file: "/data/a/b.txt" goes to "\data\a" when
        // the path has no drive.
        selection->SetDestination(DiscDestinationOf(FolderOfPath(file.Path)));
        AddUnlessListed(std::move(selection));
      }
      continue;
    }
    auto selection = std::make_unique<TFileSelection>();
    selection->SetPath(item.Path);
    if (IsRealFolder(item)) {
      selection->SetIsFolder(true);
      selection->SetRecurse(true);
      selection->SetDestination(DiscDestinationOf(item.Path));
    }
    selection->SetSize(item.SizeText());
    AddUnlessListed(std::move(selection));
  }
}

void TFrmFileSelections::CollectFiles(const std::string& folder, bool descend, std::vector<TShellItem>& files) {
  std::vector<TFileEntry> entries;
  // A folder that cannot be listed contributes no files, and the walk goes on with its siblings.
  if (shell_.Files().ListFolder(folder, entries, TListDetail::Attributes, {}) != 0) return;
  // Sorting by name fixes the order in which files are added. A subfolder's files come at its
  // place in that order: those of "a" precede "b.txt".
  std::sort(entries.begin(), entries.end(), [](const TFileEntry& a, const TFileEntry& b) { return a.Name < b.Name; });
  for (const TFileEntry& entry : entries) {
    const std::string path = JoinShellPath(folder, entry.Name);
    if (entry.Kind == TEntryKind::Directory) {
      // A link to a folder is passed over: following it could lead round in a circle.
      if (descend && !entry.IsLink) CollectFiles(path, descend, files);
      continue;
    }
    TShellItem file;
    file.Name = entry.Name;
    file.Path = path;
    file.Size = entry.Size;
    files.push_back(std::move(file));
  }
}

std::unique_ptr<TFileSelection> TFrmFileSelections::SelectionFromFields() const {
  auto selection = std::make_unique<TFileSelection>();
  selection->SetPath(edtCurrDir.Text);
  selection->SetRegExprPattern(edtFileSpec.Text);
  selection->SetIsFolder(edtFileSpec.Enabled);
  selection->SetRecurse(chkRecurse.Checked);
  selection->SetIsRegExpr(chkRegExpr.Checked);
  selection->SetDestination(edtDestination.Text);
  return selection;
}

void TFrmFileSelections::AddFromFields() {
  // Runs before the selection is built, because the check may fill in an empty destination.
  const std::string problem = CheckFields();
  if (!problem.empty()) {
    ShowErrorBox(kUnableToAdd + problem);
    return;
  }
  AddUnlessListed(SelectionFromFields());
}

// True means the selection was refused and the user has already been told, so callers simply
// return.
bool TFrmFileSelections::RefuseUnkeepable(const TFileSelection& selection) {
  const std::string problem = selection.LineBreakProblem();
  if (!problem.empty()) ShowErrorBox(kUnableToAdd + problem);
  return !problem.empty();
}

// A selection already listed is passed over without a message. Otherwise the list makes its own
// entry from the text form, and the row is built from that entry, not from the temporary object
// passed in.
void TFrmFileSelections::AddUnlessListed(std::unique_ptr<TFileSelection> selection) {
  if (list_->DoesSelectionExist(selection->GetSelection(), selection->GetDestination())) return;
  if (RefuseUnkeepable(*selection)) return;
  TFileSelection& added = list_->AddSelection(selection->AsString());
  AddSelectionToView(added);
}

// An empty answer means the fields are usable. An empty destination is first set to "\", which
// also makes front() valid below. "docs" fails for its missing backslash and "\a:b" for the colon.
std::string TFrmFileSelections::CheckFields() {
  if (edtDestination.Text.empty()) edtDestination.Text = "\\";
  if (edtDestination.Text.front() != '\\') return "The destination must start with a \"\\\"";
  if (edtDestination.Text.find_first_of("/:*?\"<>|") != std::string::npos) {
    return "The destination directory can't contain the following characters:  / : * ? \" < > |";
  }
  return {};
}

int TFrmFileSelections::SelectedViewCount() const {
  return int(std::count_if(view_.begin(), view_.end(), [](const TSelectionViewItem& item) { return item.Selected; }));
}

// Gives the topmost selected row, or -1 when none is selected; callers have to test for that
// before indexing.
int TFrmFileSelections::FirstSelectedViewItem() const {
  for (std::size_t i = 0; i < view_.size(); ++i) {
    if (view_[i].Selected) return int(i);
  }
  return -1;
}

void TFrmFileSelections::UpdateFile() {
  const std::string problem = CheckFields();
  if (!problem.empty()) {
    ShowErrorBox(kUnableToAdd + problem);
    return;
  }
  // The fields are tested as a temporary selection first, so a refusal leaves the listed entry
  // unchanged.
  if (RefuseUnkeepable(*SelectionFromFields())) return;
  const int index = FirstSelectedViewItem();
  if (index < 0 || SelectedViewCount() != 1) return;
  TSelectionViewItem& item = view_[std::size_t(index)];
  // The entry is looked up by the row's old text and destination, so this has to come before the
  // setters change them. FillViewItem then brings the row back in line with the entry.
  TFileSelection* selection = list_->FindSelection(item.Selection, item.Destination);
  if (!selection) return;
  selection->SetPath(edtCurrDir.Text);
  selection->SetDestination(edtDestination.Text);
  selection->SetRegExprPattern(edtFileSpec.Text);
  selection->SetIsFolder(edtFileSpec.Enabled);
  selection->SetRecurse(chkRecurse.Checked);
  selection->SetIsRegExpr(chkRegExpr.Checked);
  // The path may now name something else, so the known size no longer applies and is blanked in
  // both the entry and the row.
  selection->SetSize("");
  FillViewItem(item, *selection);
  item.Size.clear();
  ClearModified();
  RecordBoxStates();
}

void TFrmFileSelections::RemoveFiles() {
  deletingFiles_ = true;
  try {
    // Goes from the last row to the first, so that erasing one doesn't shift rows still to be
    // visited: with 1 and 3 selected, 3 goes first and 1 keeps its index.
    for (int i = int(view_.size()) - 1; i >= 0; --i) {
      if (!view_[std::size_t(i)].Selected) continue;
      list_->DeleteSelection(view_[std::size_t(i)].Selection, view_[std::size_t(i)].Destination);
      view_.erase(view_.begin() + i);
    }
  } catch (...) {
    // The flag is lowered on failure too, or later selections would no longer load their fields.
    deletingFiles_ = false;
    throw;
  }
  // Has to precede SelectOnlyViewItem, which returns early while the flag is set and would leave
  // the removed entry in the fields.
  deletingFiles_ = false;
  if (!view_.empty()) SelectOnlyViewItem(0);
}

// Builds the text from path and file spec the way TFileSelection does, so that it can be compared
// with a row's Selection.
std::string TFrmFileSelections::FieldsIdentity() const {
  return TFileSelection::GenerateSelectionString(edtCurrDir.Text, edtFileSpec.Text);
}

// Derives the states from the focus, fields and rows as they stand, so they are valid only until
// one of those changes.
void TFrmFileSelections::UpdateActions() {
  const int selectedCount = SelectedViewCount();
  const int first = FirstSelectedViewItem();
  const std::string identity = FieldsIdentity();
  const bool identityIsSelected = first >= 0 && identity == view_[std::size_t(first)].Selection;
  const bool anyModified = edtCurrDir.Modified || edtFileSpec.Modified || edtDestination.Modified;
  const bool boxesChanged =
      chkRecurse.Checked != chkRecurseOriginalState_ || chkRegExpr.Checked != chkRegExprOriginalState_;
  // A changed box counts only while the fields still name the selected row. Toggling Recurse on a
  // loaded row gives anyModified false but boxesChanged and identityIsSelected true, so Update is
  // enabled.
  actUpdateFile.Enabled = focus_ != TSelectionsFocus::ShellList && selectedCount == 1 && !edtCurrDir.Text.empty() &&
                          (anyModified || (identityIsSelected && boxesChanged));
  // Add is off while the view has the focus, and also when the list already holds the same
  // selection with the same destination.
  actAddFiles.Enabled = !edtCurrDir.Text.empty() && focus_ != TSelectionsFocus::View &&
                        !list_->DoesSelectionExist(identity, edtDestination.Text);
  actRemoveFiles.Enabled = focus_ != TSelectionsFocus::ShellList && selectedCount >= 1 && identityIsSelected;
  actSaveSelections.Enabled = list_->GetSelectionCount() > 0;
}

void TFrmFileSelections::LoadSelections() {
  TFileDialogRequest request;
  request.Filter = kSelectionFilter;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  if (!answer.Confirmed || answer.Files.empty()) return;
  // Loaded into a separate pointer, so a file that cannot be read leaves the current list and rows
  // untouched.
  std::unique_ptr<TFileSelectionList> loaded;
  try {
    loaded = TFileSelectionList::FromFile(answer.Files.front());
  } catch (const std::exception& e) {
    ShowErrorBox("Error loading selections: " + ExceptionMessage(e));
    return;
  }
  list_ = std::move(loaded);
  // The old rows must go before FormShow, which appends the new ones. FormShow also returns the
  // shell to the folder last stored in the registry.
  view_.clear();
  FormShow();
  ShowInformationBox("Selections Loaded.");
}

void TFrmFileSelections::SaveSelections() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Filter = kSelectionFilter;
  request.DefaultExt = "*.txt";
  request.Options = kSaveOptionOverwritePrompt;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  if (!answer.Confirmed || answer.Files.empty()) return;
  try {
    // Saves the form's working list, including edits not yet confirmed with OK.
    list_->SaveSelectionsToFile(answer.Files.front());
  } catch (const std::exception& e) {
    ShowErrorBox("Error saving selections: " + ExceptionMessage(e));
    return;
  }
  ShowInformationBox("Selections Saved.");
}

void TFrmFileSelections::SetViewStyle(TShellViewStyle style) { shell_.SetViewStyle(style); }

void TFrmFileSelections::SetShowHidden(bool show) {
  // Keeps the box in step with the shell when called from code, and the refresh makes the listing
  // reflect the new setting.
  chkShowHidden.Checked = show;
  shell_.SetShowHidden(show);
  shell_.Refresh();
}

void TFrmFileSelections::OK() {
  const std::string path = shell_.SelectedFolder();
  try {
    // Stores the folder with a trailing NUL, which ReadLastPath cuts off again. A failed write is
    // shown but not passed on, so the edited selections are still returned.
    registry_->WriteValue(TRegistryRoot::CurrentUser, kRegistryKey, kLastPathValue,
                          TRegistryValue{REG_SZ, path + std::string(1, '\0')});
  } catch (const std::exception& e) {
    ShowErrorBox(ExceptionMessage(e));
  }
}

// The list may be null, in which case editing starts empty. On cancel it is untouched; on OK it is
// replaced by a new list, so pointers into the old one no longer hold.
bool EditFileSelections(std::unique_ptr<TFileSelectionList>& list, std::shared_ptr<IRegistryStore> registry,
                        IFileSystem* files) {
  TFrmFileSelections form(std::move(registry), files);
  // Has to come before FormShow, which builds the rows from the form's list.
  form.Initialise(list.get());
  form.FormShow();
  if (!ShowModal(form)) return false;
  form.OK();
  list = form.GetFileSelections();
  return true;
}

}  // namespace quillon
