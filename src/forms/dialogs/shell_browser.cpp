/*
 * Lists one folder at a time through the file-system layer and keeps the filtered, sorted entries
 * with the chosen and focused indexes into them. Each successful listing replaces the entries and
 * clears those indexes. A changed mask or hidden setting shows only after the next listing.
 */
#include "forms/dialogs/shell_browser.h"

#include <algorithm>
#include <utility>

#include "core/base/names.h"
#include "core/utils/file_mask.h"
#include "platform/filesystem/file_system.h"

namespace quillon {
std::string JoinShellPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string TShellItem::SizeText() const {
  if (IsFolder) return {};
  // Rounds up to whole KB: 1 byte and 1024 bytes both give "1 KB", 1025 bytes give "2 KB", and an
  // empty file "0 KB".
  return std::to_string((Size + 1023) / 1024) + " KB";
}

TShellBrowser::TShellBrowser(IFileSystem* files) : files_(files ? files : &LocalFileSystem()) {}

bool TShellBrowser::SelectFolder(const std::string& folder) {
  std::vector<TFileEntry> entries;
  // Reads into a local list first, so a failure returns before any member has changed.
  if (folder.empty() || files_->ListFolder(folder, entries, TListDetail::Attributes, {}) != 0) return false;
  folder_ = folder;
  items_.clear();
  for (const TFileEntry& entry : entries) {
    TShellItem item;
    item.Name = entry.Name;
    item.Path = JoinShellPath(folder, entry.Name);
    item.IsFolder = entry.Kind == TEntryKind::Directory;
    item.Hidden = (entry.Attributes & file_attributes::kHidden) != 0;
    item.Size = entry.Size;
    if (item.Hidden && !showHidden_) continue;
    if (!item.IsFolder && !mask_.empty() && !MatchesIncludeMask(item.Name, mask_)) continue;
    items_.push_back(std::move(item));
  }
  std::stable_sort(items_.begin(), items_.end(), [](const TShellItem& a, const TShellItem& b) {
    if (a.IsFolder != b.IsFolder) return a.IsFolder;
    const int byText = CompareText(a.Name, b.Name);
    // Names that differ only in case fall back to an exact comparison, which keeps their order
    // fixed: "A" comes before "a".
    return byText != 0 ? byText < 0 : a.Name < b.Name;
  });
  selected_.clear();
  focused_ = -1;
  return true;
}

void TShellBrowser::Refresh() {
  if (!folder_.empty()) SelectFolder(folder_);
}

void TShellBrowser::SelectItems(std::vector<int> indexes) {
  const int count = int(items_.size());
  std::erase_if(indexes, [count](int index) { return index < 0 || index >= count; });
  // The focus is taken before sorting, while the clicked item is still first: {5, 2, 2} focuses 5
  // and selects {2, 5}.
  focused_ = indexes.empty() ? -1 : indexes.front();
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  selected_ = std::move(indexes);
}

// The pointer leads into the item list, so it is valid only until the next successful listing.
const TShellItem* TShellBrowser::FocusedItem() const {
  return focused_ < 0 ? nullptr : &items_[std::size_t(focused_)];
}

}  // namespace quillon
