#include "platform/filesystem/unnamed_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

namespace quillon {

namespace {

// Once the kernel refused a link by descriptor alone (it asks for a privilege the process lacks)
// every later link goes through the process's descriptor folder straight away.
std::atomic<bool> linkByDescriptorRefused{false};

int LinkDescriptor(int fd, int at, const std::string& path) {
  if (!linkByDescriptorRefused.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", at, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != EPERM && errno != ENOENT && errno != EINVAL) return errno;
    if (errno == EPERM) linkByDescriptorRefused.store(true, std::memory_order_relaxed);
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), at, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

}  // namespace

uint64_t NextTemporaryNumber() {
  // A temporary name need only differ from the files already in the folder (an exclusive
  // create or link settles a clash), so one sequence seeded once serves the whole process
  // instead of a draw on the system's entropy for every file. Lock-free, so a child forked
  // mid-draw finds nothing held; the process id is mixed in so that a forked child does not
  // repeat its parent's names.
  static std::atomic<uint64_t> state{[] {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device();
  }()};
  uint64_t value = state.fetch_add(0x9E3779B97F4A7C15u, std::memory_order_relaxed) ^ (uint64_t(::getpid()) << 40);
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
  return value ^ (value >> 31);
}

std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TemporaryNameBeside(const std::string& path) {
  const std::string folder = FolderOfPath(path);
  return folder + "." + path.substr(folder.size()) + "." + std::to_string(NextTemporaryNumber() % 1000000) + ".tmp";
}

int OpenUnnamedFile(int at, const std::string& folder, unsigned mode) {
  const char* where = folder.empty() ? "." : folder.c_str();
  const int fd = ::openat(at, where, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_t(mode & 07777));
  if (fd >= 0) return fd;
  // Older kernels answer EISDIR (the flag's folder bit alone) and some file systems EINVAL.
  if (errno == EISDIR || errno == EINVAL) errno = EOPNOTSUPP;
  return -1;
}

int NameUnnamedFile(int fd, int at, const std::string& path) { return LinkDescriptor(fd, at, path); }

int NameUnnamedFileOver(int fd, int at, const std::string& path) {
  for (int attempt = 0;; ++attempt) {
    const std::string temporary = TemporaryNameBeside(path);
    const int error = LinkDescriptor(fd, at, temporary);
    if (error == EEXIST && attempt < 100) continue;
    if (error != 0) return error;
    if (::renameat(at, temporary.c_str(), at, path.c_str()) == 0) return 0;
    const int renameError = errno;
    ::unlinkat(at, temporary.c_str(), 0);
    return renameError;
  }
}

}  // namespace quillon
