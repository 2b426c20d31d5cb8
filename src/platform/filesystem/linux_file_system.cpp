#include "platform/filesystem/linux_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/filesystem/entry_reader.h"
#include "platform/filesystem/file_flags.h"
#include "platform/filesystem/linux_folder_handle.h"
#include "platform/filesystem/linux_mode_look_ahead.h"
#include "platform/filesystem/long_path.h"
#include "platform/filesystem/named_entry.h"

namespace quillon {
namespace {

std::string LastPart(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const size_t cut = path.rfind('/', end - 1);
  return cut == std::string::npos ? path.substr(0, end) : path.substr(cut + 1, end - cut - 1);
}

// Nothing its owner may not write is deleted or written, whoever asks: the superuser's
// exemption would make a read-only file mean nothing to a run as root.
int RefuseReadOnly(const struct stat& info) {
  return !S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0 ? EACCES : 0;
}

}  // namespace

IFileSystem& LocalFileSystem() {
  static TLinuxFileSystem local;
  return local;
}

int TLinuxFileSystem::ListFolder(const std::string& folder, std::vector<TFileEntry>& entries, TListDetail detail,
                                 const TNameFilter& keep) {
  const TPathAt at(folder);
  if (at.Error() != 0) return at.Error();
  const int fd = ::openat(at.Folder(), at.Name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error =
      ListOpenFolder(fd, folder.empty() || folder.back() == '/' ? folder : folder + "/", detail, keep, entries);
  ::close(fd);
  return error;
}

int TLinuxFileSystem::GetEntry(const std::string& path, TFileEntry& entry) {
  entry.Name = LastPart(path);
  const TPathAt at(path);
  if (at.Error() != 0) return at.Error();
  const std::string folder = at.Folder() == AT_FDCWD ? std::string() : path.substr(0, path.rfind('/') + 1);
  return ReadEntry(at.Folder(), at.Name(), DT_UNKNOWN, TListDetail::Attributes, folder, entry);
}

int TLinuxFileSystem::GetKind(const std::string& path, TFileEntry& entry) {
  entry.Name = LastPart(path);
  const TPathAt at(path);
  if (at.Error() != 0) return at.Error();
  return ReadEntry(at.Folder(), at.Name(), DT_UNKNOWN, TListDetail::Kinds, {}, entry);
}

int TLinuxFileSystem::GetIdentity(const std::string& path, TFileIdentity& identity) {
  const TPathAt at(path);
  if (at.Error() != 0) return at.Error();
  struct stat info {};
  if (::fstatat(at.Folder(), at.Name(), &info, 0) != 0) return errno;
  identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return 0;
}

int TLinuxFileSystem::OpenFolder(const std::string& folder, std::unique_ptr<IFolderHandle>& handle) {
  // The entry itself: "lnk/" would have the system follow the link.
  const std::string path = EntryPath(folder);
  const TPathAt at(path);
  if (at.Error() != 0) return at.Error();
  const int fd = ::openat(at.Folder(), at.Name(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? ENOTDIR : errno;
  // The folders of one walk share one reader.
  handle = std::make_unique<TLinuxFolderHandle>(fd, path.back() == '/' ? path : path + "/",
                                                std::make_shared<TModeReader>());
  return 0;
}

int TLinuxFileSystem::GetAttributes(const std::string& path, uint32_t& attributes) {
  TFileEntry entry;
  const int error = GetEntry(path, entry);
  attributes = entry.Attributes;
  return error;
}

int TLinuxFileSystem::SetAttributes(const std::string& path, uint32_t attributes) {
  const TPathAt at(path);
  if (at.Error() != 0) return at.Error();
  struct stat info {};
  if (::fstatat(at.Folder(), at.Name(), &info, 0) != 0) return errno;
  // Extended attributes are only set by a path: one too long for a call is reached through a
  // descriptor of the file's own.
  int held = -1;
  std::string flagsPath = path;
  if (at.Folder() != AT_FDCWD) {
    held = ::openat(at.Folder(), at.Name(), O_PATH | O_CLOEXEC);
    if (held < 0) return errno;
    flagsPath = "/proc/self/fd/" + std::to_string(held);
  }
  const int error = SetAttributesAt(at, flagsPath, info, attributes);
  if (held >= 0) ::close(held);
  return error;
}

int TLinuxFileSystem::SetAttributesAt(const TPathAt& at, const std::string& flagsPath, const struct stat& info,
                                      uint32_t attributes) {
  uint32_t flags = attributes & (file_attributes::kHidden | file_attributes::kSystem | file_attributes::kArchive);
  // A name starting with "." is hidden by its name; the flag would add nothing.
  if (LastPart(at.Name()).starts_with('.')) flags &= ~file_attributes::kHidden;
  const bool readOnly = (attributes & file_attributes::kReadOnly) != 0;
  const bool wasReadOnly = (info.st_mode & S_IWUSR) == 0;
  const mode_t mode = info.st_mode & 07777;
  // The flags are written while the file is writable: a read-only file refuses its owner that.
  if (wasReadOnly && !readOnly && ::fchmodat(at.Folder(), at.Name(), mode | S_IWUSR, 0) != 0) return errno;
  if (const int error = WriteFileFlags(flagsPath, flags)) return error;
  if (readOnly && !wasReadOnly && ::fchmodat(at.Folder(), at.Name(), mode & ~(S_IWUSR | S_IWGRP | S_IWOTH), 0) != 0)
    return errno;
  return 0;
}

int TLinuxFileSystem::DeleteFile(const std::string& path) {
  const TPathAt at(path);
  if (at.Error() != 0) return at.Error();
  struct stat info {};
  if (::fstatat(at.Folder(), at.Name(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (const int error = RefuseReadOnly(info)) return error;
  return ::unlinkat(at.Folder(), at.Name(), 0) == 0 ? 0 : errno;
}

int TLinuxFileSystem::MakeFolder(const std::string& folder) {
  const TPathAt at(folder);
  if (at.Error() != 0) return at.Error();
  return ::mkdirat(at.Folder(), at.Name(), 0777) == 0 ? 0 : errno;
}

int TLinuxFileSystem::RemoveFolder(const std::string& folder) {
  const TPathAt at(folder);
  if (at.Error() != 0) return at.Error();
  struct stat info {};
  if (::fstatat(at.Folder(), at.Name(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  if (const int error = RefuseReadOnly(info)) return error;
  return ::unlinkat(at.Folder(), at.Name(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int TLinuxFileSystem::OpenForRead(const std::string& path, int& fd) {
  const TPathAt at(path);
  if (at.Error() != 0) return at.Error();
  do {
    fd = ::openat(at.Folder(), at.Name(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd >= 0 ? 0 : errno;
}

int TLinuxFileSystem::OpenForWrite(const std::string& path, TWriteOpen how, int& fd) {
  fd = -1;
  const TPathAt at(path);
  if (at.Error() != 0) return at.Error();
  struct stat info {};
  if (::fstatat(at.Folder(), at.Name(), &info, 0) == 0) {
    if (how == TWriteOpen::CreateNew) return EEXIST;
    if (const int error = RefuseReadOnly(info)) return error;
  }
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  if (how == TWriteOpen::Truncate) flags |= O_TRUNC;
  if (how == TWriteOpen::Append) flags |= O_APPEND;
  if (how == TWriteOpen::CreateNew) flags |= O_EXCL;
  fd = ::openat(at.Folder(), at.Name(), flags, 0666);
  return fd >= 0 ? 0 : errno;
}

int TLinuxFileSystem::SetWriteTime(const std::string& path, int64_t writeTimeNs) {
  const TPathAt at(path);
  if (at.Error() != 0) return at.Error();
  struct stat info {};
  if (::fstatat(at.Folder(), at.Name(), &info, 0) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) {
    if (const int error = RefuseReadOnly(info)) return error;
  }
  const int64_t second = 1'000'000'000;
  int64_t seconds = writeTimeNs / second;
  int64_t nanoseconds = writeTimeNs % second;
  if (nanoseconds < 0) {
    nanoseconds += second;
    --seconds;
  }
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)}};
  return ::utimensat(at.Folder(), at.Name(), times, 0) == 0 ? 0 : errno;
}

}  // namespace quillon
