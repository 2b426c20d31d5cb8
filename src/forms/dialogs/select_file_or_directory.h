// The dialog that picks one file or folder: a folder tree linked to a file list that shows
// the names matching a mask; the selection label follows the last click, and is handed back
// whichever way the dialog closes.
#pragma once

#include <string>

#include "forms/dialogs/modal_dialog.h"
#include "forms/dialogs/shell_browser.h"

namespace quillon {

class IFileSystem;

class TKWSelectFileOrDirectory : public TDialogModel {
 public:
  // The tree goes to the selection's folder when it can.
  TKWSelectFileOrDirectory(const std::string& caption, const std::string& selection, const std::string& fileMask,
                           IFileSystem* files = nullptr);

  // Clicking or entering a folder of the tree.
  void ClickFolder(const std::string& folder);
  // A change in the file list: the item at index becomes the selection.
  void ChangeListItem(int index);

  std::string GetSelection() const { return selection_; }
  TShellBrowser& Shell() { return shell_; }

 private:
  TShellBrowser shell_;
  std::string selection_;
};

// Shows the dialog; selection takes the dialog's selection in both cases, and the answer is
// whether the user closed it with OK.
bool SelectFileOrDirectory(const std::string& caption, std::string& selection, const std::string& fileMask,
                           IFileSystem* files = nullptr);

}  // namespace quillon
