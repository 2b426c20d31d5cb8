#include "forms/dialogs/file_list_editor.h"

#include <utility>

#include "core/base/string_list.h"
#include "core/design/file_dialogs.h"
#include "forms/message_text.h"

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
  if (!answer.Confirmed) return;
  TStringList files;
  for (const std::string& file : answer.Files) {
    if (file.find_first_of("\r\n") == std::string::npos) {
      files.Add(file);
    } else {
      ShowErrorBox("The file name \"" + ShownInMessage(file) + "\" holds a line break, and the list keeps one file a line");
    }
  }
  if (files.Count() == 0) return;
  // One name goes in as it is, unless its comma would make "Add File To List" split it:
  // then, like several names, as comma text, which quotes it whole.
  if (files.Count() == 1 && files[0].find(',') == std::string::npos) {
    txtAddFiles.Text = files[0];
    return;
  }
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
