#include "core/logging/log_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/errno_text.h"
#include "core/logging/log_interfaces.h"

namespace quillon {
namespace {

std::string LockFileNameOf(const std::string& logFileName) {
  const auto slash = logFileName.find_last_of('/');
  const auto dot = logFileName.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? logFileName.substr(0, dot) : logFileName) + ".tq5lck";
}

}  // namespace

TLogFileLock::TLogFileLock(const std::string& logFileName) : fileName_(LockFileNameOf(logFileName)) {
  // The holder deletes the file when it closes: a lock taken on a file that was unlinked in
  // the meantime guards nothing, so lock again until the locked file is the one at the path.
  for (int attempt = 0; attempt < 10; ++attempt) {
    const int fd = ::open(fileName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that may not be written, or a full disk: the log is sound, and the user is told
    // of the log, not of the lock beside it.
    if (fd < 0) throw ELogStorageRefused("Unable to open log file " + logFileName + ": " + ErrnoText(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      throw ELogFileLocked("Log file is locked by another Tessera instance");
    }
    struct stat held {}, atPath {};
    if (::fstat(fd, &held) == 0 && ::stat(fileName_.c_str(), &atPath) == 0 && held.st_dev == atPath.st_dev &&
        held.st_ino == atPath.st_ino) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
  throw ELogFileLocked("Log file is locked by another Tessera instance");
}

TLogFileLock::~TLogFileLock() {
  if (fd_ < 0) return;
  ::unlink(fileName_.c_str());
  ::close(fd_);
}

}  // namespace quillon
