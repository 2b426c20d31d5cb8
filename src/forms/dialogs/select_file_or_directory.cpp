/*
 * Runs a dialog over a shell browser and keeps one selection text that follows the clicks.
 * SelectFileOrDirectory builds the dialog, shows it and copies the text out before returning the
 * answer.
 */
#include "forms/dialogs/select_file_or_directory.h"

#include "core/utils/file_name_text.h"

namespace quillon {

TKWSelectFileOrDirectory::TKWSelectFileOrDirectory(const std::string& caption, const std::string& selection,
                                                   const std::string& fileMask, IFileSystem* files)
    : TDialogModel("TKWSelectFileOrDirectory", caption), shell_(files), selection_(selection) {
  // The mask has to be set before the folder is chosen, because the browser filters while it
  // lists.
  shell_.SetFileMask(fileMask);
  // A selection whose folder is gone leaves the tree where it starts.
  shell_.SelectFolder(ExtractFilePath(selection));
}

void TKWSelectFileOrDirectory::ClickFolder(const std::string& folder) {
  // A folder that cannot be listed leaves both the browser and the selection as they were.
  if (shell_.SelectFolder(folder)) selection_ = shell_.SelectedFolder();
}

void TKWSelectFileOrDirectory::ChangeListItem(int index) {
  if (index < 0 || index >= int(shell_.Items().size())) return;
  shell_.SelectItems({index});
  selection_ = shell_.Items()[std::size_t(index)].Name;
}

bool SelectFileOrDirectory(const std::string& caption, std::string& selection, const std::string& fileMask,
                           IFileSystem* files) {
  TKWSelectFileOrDirectory dialog(caption, selection, fileMask, files);
  const bool confirmed = ShowModal(dialog);
  selection = dialog.GetSelection();
  return confirmed;
}

}  // namespace quillon
