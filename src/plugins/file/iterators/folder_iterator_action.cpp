/*
 * Collects the folders under a starting folder before the loop begins, then hands out one per
 * pass. BeforeFirstIteration expands the folder name, fills items_ through the recursive Search
 * and sets the iteration count from it; GetCurrentValue picks the item of the current pass, and
 * AfterLastIteration empties the list. StopSignalled raises stop_, which Search checks so that a
 * long listing can be broken off by an exception.
 */
#include "plugins/file/iterators/folder_iterator_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/utils/file_search.h"
#include "core/utils/path_text.h"
#include "platform/filesystem/file_system.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TFolderIterator) {
  ActionSummary(c, "Runs its children once for each folder under a starting folder, with the folder's name in a "
                   "variable.");
  using T = TFolderIterator;
  c.Property("VariableName", &T::GetVariableName, &T::SetVariableName).TypeName("TVariableName");
  c.Property("StartingFolder", &T::GetStartingFolder, &T::SetStartingFolder);
  // The setters of Recurse and IncludeFolderPath are tied: turning Recurse on turns
  // IncludeFolderPath on, and turning IncludeFolderPath off turns Recurse off. Of two conflicting
  // values the one set last wins.
  c.Property("Recurse", &T::GetRecurse, &T::SetRecurse).Default(false);
  c.Property("IncludeFolderPath", &T::GetIncludeFolderPath, &T::SetIncludeFolderPath).Default(true);
  c.Property("IncludeHiddenSystem", &T::GetIncludeHiddenSystem, &T::SetIncludeHiddenSystem).Default(false);
  c.Method("Reset", &T::Reset);
}

std::string TFolderIterator::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + startingFolder_ + " ]";
}

bool TFolderIterator::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = TKWBaseIterator::Validate(error);
  if (startingFolder_.empty()) {
    error->AddError("Starting Folder", "A starting folder has not been set", nullptr);
    valid = false;
  }
  return valid;
}

void TFolderIterator::GetPropertyHelp(TStringList& list) {
  TKWBaseIterator::GetPropertyHelp(list);
  for (const char* line :
       {"VariableName=The variable that receives each folder", "StartingFolder=The folder whose folders are listed",
        "Recurse=Also list the folders below the folders found",
        "IncludeFolderPath=Include the full path of each folder when setting the variable",
        "IncludeHiddenSystem=Set this option to also include directories marked with the hidden and/or system "
        "attributes."}) {
    list.Add(line);
  }
}

void TFolderIterator::GetPropertyAlias(TStringList& list) {
  TKWBaseIterator::GetPropertyAlias(list);
  for (const char* line : {"VariableName=Iterator Variable", "StartingFolder=Starting Folder", "Recurse=Recurse",
                           "IncludeFolderPath=Include Folder Path",
                           "IncludeHiddenSystem=Include Hidden and System"}) {
    list.Add(line);
  }
}

void TFolderIterator::StopSignalled() {
  TKWBaseIterator::StopSignalled();
  stop_.store(true);
}

TVariant TFolderIterator::GetCurrentValue() {
  // Iterations count from 1, so pass 1 reads items_[0]; outside the list the value is an empty
  // string.
  const int32_t index = GetCurrentIteration() - 1;
  if (index < 0 || index >= int32_t(items_.size())) return TVariant(std::string());
  return TVariant(items_[std::size_t(index)]);
}

bool TFolderIterator::BeforeFirstIteration() {
  TKWBaseIterator::BeforeFirstIteration();
  // A stop left over from an earlier run would end this search at its first folder.
  stop_.store(false);
  std::string folder;
  if (!TryExpandExpression("Starting Folder", startingFolder_, folder, true)) return false;
  // Trailing slashes are then cut, since Search adds its own: "/data//" becomes "/data", while "/"
  // stays.
  folder = path_text::ToSlashes(folder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  try {
    SendMessage("Searching for Folders...", TStatusTag::Information);
    items_.clear();
    Search(folder);
    StartMessageGroup("Found " + std::to_string(items_.size()) + " Folders", gtMessages, TStatusTag::Information);
    std::string text;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      text += (i ? "\n" : "") + ShownDerivedPath(*this, items_[i], startingFolder_, folder);
    }
    if (!text.empty()) SendMessage(text, TStatusTag::Information);
    EndMessageGroup(TStatusTag::Information);
  } catch (const EIteratorException&) {
    // An exception raised by a stop goes on unchanged; the next handler would present it as a
    // search error.
    throw;
  } catch (const std::exception& e) {
    throw EIteratorException("Error while searching for folders : " + ExceptionMessage(e));
  }
  // The count comes from the finished list, so the passes and the indexes of items_ agree.
  SetIterationCount(int32_t(items_.size()));
  return true;
}

// Appends the folders in folder to items_, each followed at once by its own subfolders when
// recursing.
void TFolderIterator::Search(const std::string& folder) {
  // Attributes are asked for only when the hidden and system test below needs them.
  const TListDetail detail = includeHiddenSystem_ ? TListDetail::Kinds : TListDetail::Attributes;
  std::vector<TFileEntry> entries;
  // A folder that can't be listed adds nothing and the search goes on. If it is the starting
  // folder, the loop has no items.
  if (Files().ListFolder(folder, entries, detail, {}) != 0) return;
  SortInSearchOrder(entries);
  // The root already ends in a slash: "/" gives "/etc", not "//etc".
  const std::string prefix = folder == "/" ? folder : folder + "/";
  for (const TFileEntry& entry : entries) {
    if (entry.Kind != TEntryKind::Directory) continue;
    // Skipped before the recursion, so the folders below a hidden one are left out too.
    if (!includeHiddenSystem_ && (entry.Attributes & (file_attributes::kHidden | file_attributes::kSystem)) != 0) {
      continue;
    }
    // The exception leaves all levels of the recursion at once. Relaxed order is enough because
    // the flag guards no other data.
    if (stop_.load(std::memory_order_relaxed)) throw EIteratorException("Stopping folder search.");
    items_.push_back(includeFolderPath_ ? prefix + entry.Name : entry.Name);
    // A link may point back to a folder above it, and entering it could then recurse without end.
    if (recurse_ && !entry.IsLink) Search(prefix + entry.Name);
  }
}

void TFolderIterator::AfterLastIteration() {
  TKWBaseIterator::AfterLastIteration();
  items_.clear();
  stop_.store(false);
}

}  // namespace quillon
