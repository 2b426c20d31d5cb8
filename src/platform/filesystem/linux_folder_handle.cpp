#include "platform/filesystem/linux_folder_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/filesystem/entry_reader.h"

namespace quillon {

TLinuxFolderHandle::~TLinuxFolderHandle() { ::close(fd_); }

int TLinuxFolderHandle::List(std::vector<TFileEntry>& entries, TListDetail detail) {
  return ListOpenFolder(fd_, path_, detail, {}, entries);
}

int TLinuxFolderHandle::OpenFolder(const std::string& name, std::unique_ptr<IFolderHandle>& folder) {
  const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? ENOTDIR : errno;
  folder = std::make_unique<TLinuxFolderHandle>(fd, path_ + name + "/");
  return 0;
}

int TLinuxFolderHandle::DeleteFile(const std::string& name) {
  struct stat info {};
  if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0) return EACCES;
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
  struct stat info {};
  if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISLNK(info.st_mode) || (info.st_mode & S_IWUSR) != 0) return 0;
  return ::fchmodat(fd_, name.c_str(), (info.st_mode & 07777) | S_IWUSR, 0) == 0 ? 0 : errno;
}

}  // namespace quillon
