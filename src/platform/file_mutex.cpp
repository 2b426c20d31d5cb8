#include "platform/file_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/base/exception.h"
#include "platform/make_folders.h"
#include "platform/special_folders.h"

namespace quillon {

namespace {

using Clock = std::chrono::steady_clock;

// flock locks belong to an open file, not to a thread, so the process keeps its own record of
// which thread holds which name: a second object of the holding thread shares the lock, and
// other threads of the process wait here before they ever touch the file.
struct THeldLock {
  std::thread::id Owner;
  int Count = 0;
  int Fd = -1;
};

struct TLockTable {
  std::mutex Mutex;
  std::condition_variable Freed;
  std::unordered_map<std::string, THeldLock> Held;
};

TLockTable& Table() {
  static TLockTable* table = new TLockTable;  // outlives every static object that may still unlock
  return *table;
}

uint64_t Fnv1a64(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

[[noreturn]] void RaiseTimeout(uint32_t timeout, const std::string& fileName) {
  throw Exception("Timed out waiting " + std::to_string(timeout) + "ms for lock on file " + fileName);
}

[[noreturn]] void RaiseCannotCreate(int error) {
  throw Exception("Cannot Create Mutex : " + std::system_category().message(error));
}

std::string LockFileName(std::string_view mutexName) {
  static constexpr char kHex[] = "0123456789abcdef";
  uint64_t hash = Fnv1a64(mutexName);
  std::string digits(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = kHex[hash & 15];
  return digits + ".lock";
}

// The machine's lock folder, made on first use: any user may add lock files, none may remove
// another's. Empty when this user may not make it.
std::string MachineLockFolder() {
  const std::string folder = SpecialFolderPath(TSpecialFolder::MachineLocks);
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return folder;
  if (!MakeFolders(folder, 0755)) {
    if (errno == EACCES || errno == EPERM || errno == EROFS) return {};
    RaiseCannotCreate(errno);
  }
  // The umask must not narrow it; only its owner may widen it.
  if (::stat(folder.c_str(), &info) == 0 && info.st_uid == ::geteuid()) ::chmod(folder.c_str(), 01777);
  return folder;
}

// The lock file of a name in its scope; machineWide tells whether it lies in the machine's
// folder (it does not when this user may not make that folder).
std::string ResolveLockFile(std::string_view mutexName, TLockScope scope, bool& machineWide) {
  machineWide = false;
  if (scope == TLockScope::Machine) {
    const std::string folder = MachineLockFolder();
    if (!folder.empty()) {
      machineWide = true;
      return folder + "/" + LockFileName(mutexName);
    }
  }
  return SpecialFolderPath(TSpecialFolder::Runtime) + "/locks/" + LockFileName(mutexName);
}

int OpenLockFile(const std::string& path, bool machineWide) {
  if (machineWide) {
    // Read access is all flock needs, so every user can open a file another one made.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) RaiseCannotCreate(errno);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid()) ::fchmod(fd, 0644);
    return fd;
  }
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!MakeFolders(folder, 0700)) RaiseCannotCreate(errno);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) RaiseCannotCreate(errno);
  return fd;
}

// Polls the lock file until it is ours or the deadline passes. Holders keep the lock for a few
// milliseconds, so the pause stays short: a longer one would leave the lock idle between
// two processes that take turns.
bool LockFileUntil(int fd, Clock::time_point deadline) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) RaiseCannotCreate(errno);
    const auto now = Clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(2));
  }
}

}  // namespace

TFileMutex::~TFileMutex() { Release(); }

std::string TFileMutex::MutexName(std::string_view fileName) {
  if (fileName.size() > 253) fileName = fileName.substr(fileName.size() - 253);
  std::string name = "Global\\";
  for (char c : fileName) {
    if (c != '\\') name += c;
  }
  return name;
}

std::string TFileMutex::LockFilePath(std::string_view mutexName, TLockScope scope) {
  bool machineWide = false;
  return ResolveLockFile(mutexName, scope, machineWide);
}

bool TFileMutex::Acquire(const std::string& fileName) {
  Release();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_);
  // The process's record is kept by lock file, which the name and the scope decide.
  bool machineWide = false;
  const std::string path = ResolveLockFile(MutexName(fileName), scope_, machineWide);
  const auto self = std::this_thread::get_id();
  TLockTable& table = Table();

  std::unique_lock guard(table.Mutex);
  auto it = table.Held.find(path);
  if (it != table.Held.end() && it->second.Owner == self) {
    ++it->second.Count;
    key_ = path;
    mustRelease_ = true;
    return true;
  }
  if (!table.Freed.wait_until(guard, deadline, [&] { return table.Held.count(path) == 0; })) {
    RaiseTimeout(timeout_, fileName);
  }
  // Claimed for this thread before the file is touched, so no other thread of the process
  // polls the same file meanwhile.
  table.Held[path] = THeldLock{self, 1, -1};
  guard.unlock();

  int fd = -1;
  try {
    fd = OpenLockFile(path, machineWide);
    if (!LockFileUntil(fd, deadline)) RaiseTimeout(timeout_, fileName);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    guard.lock();
    table.Held.erase(path);
    table.Freed.notify_all();
    throw;
  }
  guard.lock();
  table.Held[path].Fd = fd;
  key_ = path;
  mustRelease_ = true;
  return true;
}

void TFileMutex::Release() {
  if (!mustRelease_) return;
  mustRelease_ = false;
  TLockTable& table = Table();
  std::lock_guard guard(table.Mutex);
  auto it = table.Held.find(key_);
  key_.clear();
  if (it == table.Held.end() || --it->second.Count > 0) return;
  if (it->second.Fd >= 0) {
    ::flock(it->second.Fd, LOCK_UN);
    ::close(it->second.Fd);
  }
  table.Held.erase(it);
  table.Freed.notify_all();
}

}  // namespace quillon
