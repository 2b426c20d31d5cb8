#include "forms/dialogs/file_list_editor.h"

#include <utility>

#include "core/base/string_list.h"
#include "core/design/file_dialogs.h"

namespace quillon {

TFileListEditor::TFileListEditor() : TDialogModel("TFileListEditor", "File List") {}

TFileListEditor::TFileListEditor(std::shared_ptr<IStringExpand> expander) : TFileListEditor() {
  expander_ = std::move(expander);
}

void TFileListEditor::BrowseFiles() {
  TFileDialogRequest request;
  request.Title = "Select Files";
  request.Filter = "All Files (*.*)|*.*";
  request.Options = kOpenOptionAllowMultiSelect;
  const TFileDialogAnswer answer = ShowFileDialog(request);
  if (!answer.Confirmed || answer.Files.empty()) return;
  if (answer.Files.size() == 1) {
    txtAddFiles.Text = answer.Files.front();
    return;
  }
  TStringList files;
  for (const std::string& file : answer.Files) files.Add(file);
  txtAddFiles.Text = files.CommaText();
}

void TFileListEditor::AddFileToList() {
  TStringList lines;
  if (txtAddFiles.Text.find(',') == std::string::npos) {
    lines.SetText(txtAddFiles.Text);
  } else {
    lines.SetCommaText(txtAddFiles.Text);
  }
  for (int i = 0; i < lines.Count(); ++i) txtFiles.Items.push_back(lines[i]);
}

}  // namespace quillon
