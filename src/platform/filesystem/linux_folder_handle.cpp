#include "platform/filesystem/linux_folder_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/filesystem/entry_reader.h"
#include "platform/filesystem/linux_mode_look_ahead.h"

namespace quillon {

namespace {

// Waking the reader for a folder costs about as much as the looks it saves in a folder of a few
// dozen files, most of which the caller has passed before the reader is awake.
constexpr size_t kLookAheadFrom = 64;

}  // namespace

TLinuxFolderHandle::~TLinuxFolderHandle() {
  EndLookAhead();
  ::close(fd_);
}

int TLinuxFolderHandle::List(std::vector<TFileEntry>& entries, TListDetail detail) {
  return ListOpenFolder(fd_, path_, detail, {}, entries);
}

int TLinuxFolderHandle::OpenFolder(const std::string& name, std::unique_ptr<IFolderHandle>& folder) {
  const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? ENOTDIR : errno;
  folder = std::make_unique<TLinuxFolderHandle>(fd, path_ + name + "/", reader_);
  return 0;
}

int TLinuxFolderHandle::DeleteFile(const std::string& name) {
  TEntryMode own;
  TEntryMode* entry = LookedAt(name);
  if (entry != nullptr) {
    batch_->Advance();
  } else {
    own = LookAtEntry(fd_, name);
    entry = &own;
  }
  if (entry->Error != 0) return entry->Error;
  if (S_ISDIR(entry->Mode)) return EISDIR;
  if (!S_ISLNK(entry->Mode) && (entry->Mode & S_IWUSR) == 0) return EACCES;
  return ::unlinkat(fd_, name.c_str(), 0) == 0 ? 0 : errno;
}

int TLinuxFolderHandle::RemoveFolder(const std::string& name) {
  struct stat info {};
  if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  if ((info.st_mode & S_IWUSR) == 0) return EACCES;
  return ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int TLinuxFolderHandle::ClearReadOnly(const std::string& name) {
  TEntryMode own;
  TEntryMode* entry = LookedAt(name);
  if (entry == nullptr) {
    own = LookAtEntry(fd_, name);
    entry = &own;
  }
  if (entry->Error != 0) return entry->Error;
  if (S_ISLNK(entry->Mode) || (entry->Mode & S_IWUSR) != 0) return 0;
  const mode_t permissions = (entry->Mode & 07777) | S_IWUSR;
  if (::fchmodat(fd_, name.c_str(), permissions, 0) != 0) return errno;
  // The delete that follows judges the entry as it is now.
  entry->Mode = (entry->Mode & ~mode_t(07777)) | permissions;
  return 0;
}

void TLinuxFolderHandle::LookAhead(std::vector<std::string> names) {
  EndLookAhead();
  if (!reader_ || names.size() < kLookAheadFrom) return;
  // Without a descriptor of its own there is no look ahead, and every entry is looked at in turn.
  const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return;
  batch_ = std::make_shared<TModeBatch>(fd, std::move(names));
  reader_->Add(batch_);
}

void TLinuxFolderHandle::EndLookAhead() {
  if (!batch_) return;
  batch_->Close();
  reader_->Remove(batch_);
  batch_.reset();
}

TEntryMode* TLinuxFolderHandle::LookedAt(const std::string& name) {
  return batch_ && batch_->IsNext(name) ? &batch_->Next() : nullptr;
}

}  // namespace quillon
