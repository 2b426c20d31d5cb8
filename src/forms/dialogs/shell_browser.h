// The shell's folder tree and file list as the dialogs use them: one folder chosen in the
// tree, its entries in the list (folders first, then by name ignoring case) with the list's
// chosen and focused items. A model over the file-system layer; the host draws it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

class IFileSystem;

struct TShellItem {
  std::string Name;
  std::string Path;
  bool IsFolder = false;
  bool Hidden = false;
  int64_t Size = 0;
  // What the list's size column shows: the size in whole KB, nothing for a folder.
  std::string SizeText() const;
};

// folder + "/" + name, without doubling a trailing "/".
std::string JoinShellPath(const std::string& folder, const std::string& name);

enum class TShellViewStyle { Icon, SmallIcon, List, Report };

class TShellBrowser {
 public:
  // The machine's file system unless a test gives another, which must outlive the browser.
  explicit TShellBrowser(IFileSystem* files = nullptr);

  // Chooses the folder in the tree and lists it; false, with the tree as it was, when it
  // cannot be read.
  bool SelectFolder(const std::string& folder);
  const std::string& SelectedFolder() const { return folder_; }
  // Lists the chosen folder again.
  void Refresh();

  bool ShowHidden() const { return showHidden_; }
  void SetShowHidden(bool show) { showHidden_ = show; }
  // Files the list shows (folders are always shown); empty for all.
  void SetFileMask(std::string mask) { mask_ = std::move(mask); }

  const std::vector<TShellItem>& Items() const { return items_; }
  // Chooses the items at these indexes; the first becomes the focused one.
  void SelectItems(std::vector<int> indexes);
  const std::vector<int>& SelectedItems() const { return selected_; }
  // The focused item; none when nothing is chosen.
  const TShellItem* FocusedItem() const;

  TShellViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TShellViewStyle style) { viewStyle_ = style; }

  IFileSystem& Files() const { return *files_; }

 private:
  IFileSystem* files_;
  std::string folder_;
  std::string mask_;
  bool showHidden_ = true;
  std::vector<TShellItem> items_;
  std::vector<int> selected_;
  int focused_ = -1;
  TShellViewStyle viewStyle_ = TShellViewStyle::List;
};

}  // namespace quillon
