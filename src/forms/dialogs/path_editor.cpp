/*
 * Edits a separator-joined text as a list of entries. The constructor splits the text, the user's
 * moves change the list or the item field, and GetSearchPath joins the entries again. The
 * selection lives in the public list control and is read back through Selected, which filters out
 * bad indexes. EditPath wraps this in a modal dialog and writes the result to the caller's text
 * only after OK.
 */
#include "forms/dialogs/path_editor.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/base/exception.h"
#include "core/base/interface.h"
#include "core/base/names.h"
#include "core/design/file_dialogs.h"
#include "core/options/option_string_expand.h"

namespace quillon {
namespace {

constexpr int kDeleteKey = 46;

}  // namespace

TKWPathEdit::TKWPathEdit(const std::string& APath, char aSeparator)
    : TDialogModel("TKWPathEdit", "Search path"), separator_(aSeparator) {
  groupBox.Caption = "  Ordered List of Search Paths";
  std::string_view rest = APath;
  // Each pass takes the part before the next separator and drops it together with that separator.
  // For "a;b" the loop adds "a" and leaves "b", which the line after the loop adds.
  for (std::size_t at = rest.find(aSeparator); at != std::string_view::npos; at = rest.find(aSeparator)) {
    lstSPath.Items.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + 1);
  }
  if (!rest.empty()) lstSPath.Items.emplace_back(rest);
  UpdateActions();
}

std::string TKWPathEdit::GetSearchPath() const {
  std::string result;
  for (std::size_t i = 0; i < lstSPath.Items.size(); ++i) {
    if (i > 0) result += separator_;
    result += lstSPath.Items[i];
  }
  return result;
}

// The host can set ItemIndex freely, so an index outside the list counts as no selection. Callers
// may index Items with any result that is not -1.
int TKWPathEdit::Selected() const {
  const int index = lstSPath.ItemIndex;
  return index >= 0 && index < int(lstSPath.Items.size()) ? index : -1;
}

// Keeps ItemIndex and Selected in step. The item field is left alone; only ClickEntry copies an
// entry into it, so text being typed survives a move or a deletion.
void TKWPathEdit::Select(int index) {
  lstSPath.ItemIndex = index;
  lstSPath.Selected = index < 0 ? std::vector<int>{} : std::vector<int>{index};
}

void TKWPathEdit::ClickEntry(int index) {
  if (index < 0 || index >= int(lstSPath.Items.size())) return;
  Select(index);
  txtEditPath.Text = lstSPath.Items[std::size_t(index)];
}

void TKWPathEdit::ListKeyUp(int key) {
  if (key == kDeleteKey) Delete();
}

void TKWPathEdit::Add() {
  if (txtEditPath.Text.empty()) return;
  const auto& items = lstSPath.Items;
  if (std::any_of(items.begin(), items.end(), [this](const std::string& item) { return SameText(item, txtEditPath.Text); })) {
    ShowErrorBox("You can't add duplicate items");
    return;
  }
  lstSPath.Items.push_back(txtEditPath.Text);
  txtEditPath.Text.clear();
}

void TKWPathEdit::Replace() {
  const int index = Selected();
  if (txtEditPath.Text.empty() || index < 0) return;
  lstSPath.Items[std::size_t(index)] = txtEditPath.Text;
}

void TKWPathEdit::Delete() {
  const int index = Selected();
  if (index < 0) return;
  lstSPath.Items.erase(lstSPath.Items.begin() + index);
  const int count = int(lstSPath.Items.size());
  // Selects the entry that slid into the gap, or the new last one. Deleting index 2 of three
  // leaves count 2, so min(2, 1) selects index 1.
  Select(count == 0 ? -1 : std::min(index, count - 1));
}

void TKWPathEdit::MoveUp() {
  const int index = Selected();
  if (index <= 0) return;
  std::swap(lstSPath.Items[std::size_t(index)], lstSPath.Items[std::size_t(index - 1)]);
  Select(index - 1);
}

void TKWPathEdit::MoveDown() {
  const int index = Selected();
  if (index < 0 || index + 1 >= int(lstSPath.Items.size())) return;
  std::swap(lstSPath.Items[std::size_t(index)], lstSPath.Items[std::size_t(index + 1)]);
  Select(index + 1);
}

void TKWPathEdit::Browse() {
  TFileDialogRequest request;
  if (options_ == poSelectDir) {
    request.Kind = TFileDialogKind::Folder;
    request.Title = "Select Directory";
    request.InitialDir = txtEditPath.Text;
  } else {
    request.Kind = TFileDialogKind::Open;
    request.Filter = fileSpec_;
    request.Title = "Select File";
    request.FileName = txtEditPath.Text;
  }
  const TFileDialogAnswer answer = ShowFileDialog(request);
  // Only the item field changes here; the list takes the path when the user adds or replaces.
  if (answer.Confirmed && !answer.Files.empty()) txtEditPath.Text = answer.Files.front();
}

// The moves do not call this themselves, so it has to run again after a change. With an empty list
// the index is -1 and only Add can be enabled.
void TKWPathEdit::UpdateActions() {
  const int index = Selected();
  const int count = int(lstSPath.Items.size());
  const bool hasText = !txtEditPath.Text.empty();
  btnMoveDown.Enabled = index >= 0 && index < count - 1;
  btnMoveUp.Enabled = index > 0;
  btnDelete.Enabled = index >= 0;
  btnAdd.Enabled = hasText;
  btnReplace.Enabled = hasText && index >= 0;
}

// Without an expander the text is its own hint. A failed expansion does not escape to the host:
// the exception's message becomes the hint, in the error colour.
TPathEditHint TKWPathEdit::HintFor(const std::string& text) const {
  if (!expander_) return {text, kDefaultHintColour};
  try {
    return {expander_->ExpandString(text, true), kDefaultHintColour};
  } catch (const std::exception& e) {
    return {ExceptionMessage(e), kErrorHintColour};
  }
}

bool EditPath(const std::shared_ptr<IInterface>& action, std::string& path, const std::string& caption,
              const std::string& groupCaption, const std::string& fileFilter, int helpContext, char separator,
              TKWPathEditOptions option, bool hideBrowse) {
  TKWPathEdit dialog(path, separator);
  dialog.SetSeparator(separator);
  dialog.SetHelpContext(helpContext);
  dialog.SetCaption(caption);
  dialog.SetTitle(groupCaption);
  dialog.SetFileSpec(fileFilter);
  dialog.SetOptions(option);
  dialog.txtEditPath.Visible = !hideBrowse;
  // The cast gives null when there is no action or it cannot expand strings, and HintFor then
  // shows texts unexpanded.
  dialog.SetExpander(std::dynamic_pointer_cast<IStringExpand>(action));
  if (!ShowModal(dialog)) return false;
  path = dialog.GetSearchPath();
  return true;
}

}  // namespace quillon
