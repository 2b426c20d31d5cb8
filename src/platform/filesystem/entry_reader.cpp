/*
 * Turns directory entries into TFileEntry records. ListOpenFolder reads names through its own
 * duplicate of the folder's descriptor and passes those it keeps to ReadEntry, which resets the
 * entry and then calls ReadKind for the kind and link mark alone, or ReadDetails for attributes,
 * size and write time too. Failures travel as errno values, and a listing drops the entry
 * concerned and goes on.
 */
#include "platform/filesystem/entry_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/filesystem/file_flags.h"

namespace quillon {
namespace {

TEntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return TEntryKind::File;
  if (S_ISDIR(mode)) return TEntryKind::Directory;
  if (S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISSOCK(mode)) return TEntryKind::Special;
  return TEntryKind::Other;
}

int ReadKind(int folderFd, const char* name, unsigned char dType, TFileEntry& entry) {
  if (dType == DT_REG || dType == DT_DIR) {
    entry.Kind = dType == DT_DIR ? TEntryKind::Directory : TEntryKind::File;
    return 0;
  }
  struct stat info {};
  // A listed DT_LNK needs no look at the entry itself. Other types reaching here do, and a link
  // found that way falls through to be followed.
  if (dType != DT_LNK) {
    if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    entry.IsLink = S_ISLNK(info.st_mode);
    if (!entry.IsLink) {
      entry.Kind = KindOf(info.st_mode);
      return 0;
    }
  }
  entry.IsLink = true;
  // A link whose target cannot be looked up becomes Other instead of failing.
  entry.Kind = ::fstatat(folderFd, name, &info, 0) == 0 ? KindOf(info.st_mode) : TEntryKind::Other;
  return 0;
}

// The caller settles IsLink first, because the first statx follows links and sees only the target.
int ReadDetails(int folderFd, const char* name, std::string_view folder, TFileEntry& entry) {
  constexpr unsigned kMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME;
  struct statx info {};
  if (::statx(folderFd, name, AT_STATX_SYNC_AS_STAT, kMask, &info) != 0) {
    // A link that leads nowhere is described by itself.
    if (::statx(folderFd, name, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, kMask, &info) != 0) return errno;
    // Only a link may fail the first look and pass the second; anything else is reported as
    // vanished.
    if (!S_ISLNK(info.stx_mode)) return ENOENT;
    entry.IsLink = true;
    entry.Kind = TEntryKind::Other;
  } else {
    entry.Kind = KindOf(info.stx_mode);
  }
  uint32_t attributes = 0;
  if (entry.Kind == TEntryKind::Directory) attributes |= file_attributes::kDirectory;
  if (entry.IsLink) attributes |= file_attributes::kSymLink;
  if ((info.stx_mode & S_IWUSR) == 0) attributes |= file_attributes::kReadOnly;
  // Tests entry.Name because name may be a whole path.
  if (entry.Name.starts_with('.')) attributes |= file_attributes::kHidden;
  // Linux allows user extended attributes only on regular files and folders.
  if (entry.Kind == TEntryKind::File || entry.Kind == TEntryKind::Directory) {
    attributes |= ReadFileFlagsAt(folderFd, name, folder);
  }
  entry.Attributes = attributes;
  entry.Size = entry.Kind == TEntryKind::Directory ? 0 : static_cast<int64_t>(info.stx_size);
  // 2 s and 5 ns give 2000000005.
  entry.WriteTimeNs = static_cast<int64_t>(info.stx_mtime.tv_sec) * 1000000000 + info.stx_mtime.tv_nsec;
  return 0;
}

}  // namespace

int ReadEntry(int folderFd, const char* name, unsigned char dType, TListDetail detail, std::string_view folder,
              TFileEntry& entry) {
  entry.IsLink = false;
  entry.Attributes = 0;
  entry.Size = 0;
  entry.WriteTimeNs = 0;
  if (detail == TListDetail::Attributes) {
    // Whether the entry itself is a link only the listing's type or a second look tells.
    if (dType == DT_LNK) entry.IsLink = true;
    if (dType == DT_UNKNOWN) {
      struct stat info {};
      if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
      entry.IsLink = S_ISLNK(info.st_mode);
    }
    return ReadDetails(folderFd, name, folder, entry);
  }
  return ReadKind(folderFd, name, dType, entry);
}

int ListOpenFolder(int fd, const std::string& folderPath, TListDetail detail, const TNameFilter& keep,
                   std::vector<TFileEntry>& entries) {
  // closedir closes the descriptor it owns, so a duplicate keeps fd open. Both share one read
  // position, hence the rewind.
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return errno;
  DIR* dir = ::fdopendir(own);
  if (dir == nullptr) {
    const int error = errno;
    ::close(own);
    return error;
  }
  ::rewinddir(dir);
  errno = 0;
  while (const dirent* d = ::readdir(dir)) {
    const char* name = d->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    if (keep && !keep(name)) continue;
    TFileEntry entry;
    entry.Name = name;
    if (ReadEntry(fd, name, d->d_type, detail, folderPath, entry) == 0) entries.push_back(std::move(entry));
    // readdir returns null both at the end and on failure, and only errno tells them apart, so
    // what ReadEntry left there must go.
    errno = 0;
  }
  // Entries gathered before a read error stay in the vector.
  const int error = errno;
  ::closedir(dir);
  return error;
}

}  // namespace quillon
