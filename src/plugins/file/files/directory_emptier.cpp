#include "plugins/file/files/directory_emptier.h"

#include <memory>
#include <string>
#include <vector>

#include "core/base/errno_text.h"
#include "core/base/exception.h"
#include "core/base/shown_name.h"
#include "core/utils/file_search.h"
#include "core/utils/os_error.h"
#include "platform/filesystem/file_system.h"
#include "platform/filesystem/named_entry.h"
#include "plugins/file/files/file_action_support.h"

namespace quillon {

void TDirectoryEmptier::Empty(const std::string& folder) {
  if (IsRootFolder(folder)) throw Exception(kRootFolderRefused);
  std::unique_ptr<IFolderHandle> handle;
  if (const int error = files_.OpenFolder(folder, handle)) FailFile(folder, error);
  EmptyOpen(*handle, file_paths::WithoutTrailingDelimiter(folder));
}

void TDirectoryEmptier::EmptyOpen(IFolderHandle& folder, const std::string& path) {
  std::vector<TFileEntry> entries;
  if (const int error = folder.List(entries, TListDetail::Kinds)) FailFile(path, error);
  SortInSearchOrder(entries);
  // The files' modes can then be looked at on another thread while this one deletes.
  std::vector<std::string> files;
  for (const TFileEntry& entry : entries) {
    if (entry.Kind != TEntryKind::Directory || entry.IsLink) files.push_back(entry.Name);
  }
  folder.LookAhead(std::move(files));
  // Entries are named within the open folder: a file's full path is spelled out only for a
  // message.
  for (const TFileEntry& entry : entries) {
    CheckStop(path);
    if (entry.Kind == TEntryKind::Directory && !entry.IsLink) {
      RemoveSubfolder(folder, entry.Name, file_paths::Join(path, entry.Name));
      continue;
    }
    if (rules_.ClearReadOnly && !entry.IsLink) folder.ClearReadOnly(entry.Name);
    if (rules_.LogEach) log_("Deleting " + ShownName(file_paths::Join(path, entry.Name)) + "...", TStatusTag::Information);
    const int error = folder.DeleteFile(entry.Name);
    if (error != 0 && error != kErrorFileNotFound) FailDelete(file_paths::Join(path, entry.Name), error);
  }
}

void TDirectoryEmptier::RemoveSubfolder(IFolderHandle& parent, const std::string& name, const std::string& path) {
  if (rules_.LogEach) log_("Recursing directory " + ShownName(path) + "/*.*...", TStatusTag::Information);
  // A folder its owner may not write would refuse to give up its entries.
  if (rules_.ClearReadOnly) parent.ClearReadOnly(name);
  {
    std::unique_ptr<IFolderHandle> folder;
    if (const int error = parent.OpenFolder(name, folder)) FailFile(path, error);
    EmptyOpen(*folder, path);
  }
  if (rules_.LogEach) log_("Removing directory " + ShownName(path), TStatusTag::Information);
  if (rules_.Delay) wait_(std::chrono::milliseconds(100));
  int error = parent.RemoveFolder(name);
  if (error == 0) return;
  log_(ErrnoText(error) + " : Retrying..", TStatusTag::Warning);
  wait_(std::chrono::milliseconds(1000));
  error = parent.RemoveFolder(name);
  if (error == 0) return;
  wait_(std::chrono::milliseconds(100));
  TFileEntry still;
  const bool exists = files_.GetEntry(path, still) == 0;
  if (exists && (error == kErrorPathNotFound || error == kErrorFileNotFound)) {
    if (rules_.SystemErrors) throw EOSError(error, path);
    throw Exception("Error deleting directory : [" + ShownName(path) + "] \r\n" + ErrnoText(error));
  }
  // What is left makes the removal of the top folder fail, which reports it.
}

void TDirectoryEmptier::CheckStop(const std::string& path) const {
  if (rules_.Stopped && rules_.Stopped()) throw EEmptyingStopped("Stopped while deleting inside " + ShownName(path));
}

void TDirectoryEmptier::FailDelete(const std::string& path, int error) {
  // Deleting a file its owner may not write is refused to everyone, root too: the cause is then
  // the action's own option, not the user's rights.
  uint32_t attributes = 0;
  if (error == EACCES && !rules_.ClearReadOnly && !rules_.SystemErrors && !rules_.ReadOnlySwitch.empty() &&
      files_.GetAttributes(path, attributes) == 0 && (attributes & file_attributes::kReadOnly) != 0) {
    throw Exception("Error deleting file : [" + ShownName(path) + "] \r\n" + ErrnoText(error) + ": the file is read-only and " +
                    rules_.ReadOnlySwitch + " is not set");
  }
  FailFile(path, error);
}

void TDirectoryEmptier::FailFile(const std::string& path, int error) {
  if (rules_.SystemErrors) throw EOSError(error, path);
  throw Exception("Error deleting file : [" + ShownName(path) + "] \r\n" + ErrnoText(error));
}

}  // namespace quillon
