// An exclusive flock held on one open file, for the Mutex/Lock File action: a lock file of the
// user's, or the lock file behind a machine-wide named lock. The lock belongs to the open file
// rather than to a thread, so any thread may give it up, and a holder that dies frees it.
#pragma once

#include <memory>
#include <string>

namespace quillon {

class TExclusiveLockFile {
 public:
  // Missing: no file and none may be made; Folder: the path names a folder, which never opens.
  enum class TTry { Locked, Busy, Missing, Folder, Failed };

  TExclusiveLockFile(const TExclusiveLockFile&) = delete;
  TExclusiveLockFile& operator=(const TExclusiveLockFile&) = delete;
  // Unlinks the file first when asked to, then closes it, which frees the lock.
  ~TExclusiveLockFile();

  // One attempt without waiting: opens path for writing (creating it when create is set) and
  // takes the lock. Locked fills held; Failed leaves the system's error number in error. A lock
  // won on a file that was unlinked or replaced meanwhile (its last holder deleted it) is
  // given up and answered Busy, so two holders never own one path.
  static TTry TryLock(const std::string& path, bool create, std::unique_ptr<TExclusiveLockFile>& held,
                      int& error);
  // The same on a lock file that is only ever read, so any user may open it (the machine's
  // shared lock folder); the file is always created.
  static TTry TryLockShared(const std::string& path, std::unique_ptr<TExclusiveLockFile>& held, int& error);

  // The file is removed when the lock is released, before the lock is freed.
  void SetDeleteOnUnlock(bool value) { deleteOnUnlock_ = value; }
  const std::string& Path() const { return path_; }

 private:
  TExclusiveLockFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  static TTry Lock(int fd, const std::string& path, std::unique_ptr<TExclusiveLockFile>& held, int& error);

  int fd_;
  std::string path_;
  bool deleteOnUnlock_ = false;
};

// Marks a machine-wide named lock as in use while a process holds or waits for it: a shared
// flock on a file beside the lock's own. Whether any process uses a name is whether an
// exclusive flock on that file would fail.
class TNamedLockPresence {
 public:
  TNamedLockPresence(const TNamedLockPresence&) = delete;
  TNamedLockPresence& operator=(const TNamedLockPresence&) = delete;
  ~TNamedLockPresence();

  // Opens (creating) the presence file; none with error set when it cannot be opened.
  static std::unique_ptr<TNamedLockPresence> Open(const std::string& path, int& error);
  // True when another process (or another holder in this one) uses the name.
  bool InUse();
  // Announces this holder; from then on InUse answers true to everybody else.
  void Join();

 private:
  explicit TNamedLockPresence(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace quillon
