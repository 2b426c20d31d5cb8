#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/base/exception.h"

namespace quillon {

namespace {

[[noreturn]] void Fail(std::string_view what, const std::string& path, int error) {
  std::string message(what);
  message += " \"";
  message += path;
  message += "\": ";
  message += std::strerror(error);
  throw EStreamError(message);
}

// The umask without changing it (umask() itself sets it, racing with other threads).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
  }
  return 022;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view data, unsigned newFileMode) {
  // The new file lies beside the old one: rename is atomic only within one file system.
  std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  std::string temporary = path.substr(0, nameStart) + "." + path.substr(nameStart) + ".XXXXXX";
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.Get() < 0) Fail("Cannot create a file beside", path, errno);

  bool renamed = false;
  try {
    struct stat existing {};
    mode_t mode = (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
                      ? existing.st_mode & 07777
                      : mode_t(newFileMode) & ~CurrentUmask() & 07777;
    if (::fchmod(file.Get(), mode) != 0) Fail("Cannot set the permissions of", temporary, errno);
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
      ssize_t written = ::write(file.Get(), p, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        Fail("Cannot write", path, errno);
      }
      p += written;
      left -= std::size_t(written);
    }
    if (::fsync(file.Get()) != 0) Fail("Cannot write", path, errno);
    if (::close(file.Release()) != 0) Fail("Cannot write", path, errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) Fail("Cannot replace", path, errno);
    renamed = true;
  } catch (...) {
    if (!renamed) ::unlink(temporary.c_str());
    throw;
  }
}

std::string ReadWholeFile(const std::string& path) {
  std::string data;
  if (!ReadFileIfExists(path, data)) Fail("Cannot open", path, ENOENT);
  return data;
}

bool ReadFileIfExists(const std::string& path, std::string& data) {
  data.clear();
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (file.Get() < 0) {
    if (errno == ENOENT) return false;
    Fail("Cannot open", path, errno);
  }
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read", path, errno);
    }
    if (got == 0) break;
    data.append(buffer, std::size_t(got));
  }
  return true;
}

}  // namespace quillon
