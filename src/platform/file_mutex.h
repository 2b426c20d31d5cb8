// A lock on one file shared by every process and thread of the user's sessions, or of every
// user's for files all users share: settings, project and log code take it around reading and
// rewriting the files that several running instances share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// Whose processes a lock serialises: the user's own, or every user's on the machine (for
// files that all users share, as the machine settings).
enum class TLockScope { User, Machine };

// The lock is a lock file held with flock, so a holder that dies frees it. Within the process
// the thread that holds a name may acquire it again through another object; other threads
// and processes wait. Each object is used by one thread at a time, and acquires and releases
// on the same thread.
class TFileMutex {
 public:
  static constexpr uint32_t kDefaultTimeout = 40000;

  TFileMutex() = default;
  ~TFileMutex();
  TFileMutex(const TFileMutex&) = delete;
  TFileMutex& operator=(const TFileMutex&) = delete;

  uint32_t Timeout() const { return timeout_; }
  void SetTimeout(uint32_t milliseconds) { timeout_ = milliseconds; }
  // For the next Acquire; User unless set.
  TLockScope Scope() const { return scope_; }
  void SetScope(TLockScope scope) { scope_ = scope; }

  // True once the lock is owned. Raises Exception "Cannot Create Mutex : <reason>" when the
  // lock file cannot be opened, and "Timed out waiting <ms>ms for lock on file <fileName>"
  // when the lock stays taken for the time-out. After a failure the object holds nothing and
  // may try again.
  bool Acquire(const std::string& fileName);
  // Gives the lock up; nothing happens when none is held.
  void Release();
  bool Owned() const { return mustRelease_; }

  // The machine-wide name of a file's lock: "Global\" and the last 253 characters of the
  // path with every backslash removed.
  static std::string MutexName(std::string_view fileName);
  // Where the lock file of a name lies, named by a hash of the name: below the user's runtime
  // folder, or for a machine-wide lock in the machine's lock folder. That folder is made with
  // the sticky bit, and its lock files can be opened by every user. A user who may not make it
  // (nobody who may write the machine's files has locked one yet) locks as for the user scope.
  static std::string LockFilePath(std::string_view mutexName, TLockScope scope = TLockScope::User);

 private:
  std::string key_;
  TLockScope scope_ = TLockScope::User;
  uint32_t timeout_ = kDefaultTimeout;
  bool mustRelease_ = false;
};

}  // namespace quillon
