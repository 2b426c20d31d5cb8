#include "plugins/file/system/exclusive_lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/make_folders.h"

namespace quillon {

namespace {

// The folder of a lock file that lies in the runtime folder may not exist yet.
void MakeParentFolder(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) MakeFolders(path.substr(0, slash), 0700);
}

bool SameFile(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  if (::fstat(fd, &open) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

TExclusiveLockFile::~TExclusiveLockFile() {
  if (fd_ < 0) return;
  // Unlinked while the lock is still held: a waiter that wins the lock afterwards sees that its
  // file is gone and opens the path afresh.
  if (deleteOnUnlock_) ::unlink(path_.c_str());
  ::close(fd_);
}

TExclusiveLockFile::TTry TExclusiveLockFile::Lock(int fd, const std::string& path,
                                                  std::unique_ptr<TExclusiveLockFile>& held, int& error) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno;
    ::close(fd);
    return error == EWOULDBLOCK || error == EINTR ? TTry::Busy : TTry::Failed;
  }
  if (!SameFile(fd, path)) {
    ::close(fd);
    return TTry::Busy;
  }
  held.reset(new TExclusiveLockFile(fd, path));
  return TTry::Locked;
}

TExclusiveLockFile::TTry TExclusiveLockFile::TryLock(const std::string& path, bool create,
                                                     std::unique_ptr<TExclusiveLockFile>& held, int& error) {
  // Close-on-exec: a child that inherited the file would keep the lock after its release.
  const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (create ? O_CREAT : 0);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    error = errno;
    if (error == EISDIR) return TTry::Folder;
    return error == ENOENT && !create ? TTry::Missing : TTry::Failed;
  }
  return Lock(fd, path, held, error);
}

TExclusiveLockFile::TTry TExclusiveLockFile::TryLockShared(const std::string& path,
                                                           std::unique_ptr<TExclusiveLockFile>& held, int& error) {
  MakeParentFolder(path);
  // Read access is all flock needs, so a file another user made opens as well.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = errno;
    return TTry::Failed;
  }
  return Lock(fd, path, held, error);
}

TNamedLockPresence::~TNamedLockPresence() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<TNamedLockPresence> TNamedLockPresence::Open(const std::string& path, int& error) {
  MakeParentFolder(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  return std::unique_ptr<TNamedLockPresence>(new TNamedLockPresence(fd));
}

bool TNamedLockPresence::InUse() {
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return true;
  ::flock(fd_, LOCK_UN);
  return false;
}

void TNamedLockPresence::Join() {
  // Blocks only while another process probes the name, which takes microseconds.
  while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
  }
}

}  // namespace quillon
