#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "core/base/errno_text.h"
#include "core/base/exception.h"

namespace quillon {

namespace {

[[noreturn]] void FailRead(std::string_view what, const std::string& path, int error) {
  ThrowFileError<EStreamError>(what, path, error, ": ");
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

// The file a chain of symbolic links ends at; the path itself when it is no link. A broken
// chain ends at the missing file, which the replacement then creates, as writing through the
// link would.
std::string FollowLinks(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string target(real);
    ::free(real);
    return target;
  }
  std::string target = path;
  for (int hop = 0; hop < 40; ++hop) {
    std::string link(4096, '\0');
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (length < 0) break;
    link.resize(static_cast<std::size_t>(length));
    if (link.empty() || link.front() != '/') {
      const std::size_t slash = target.rfind('/');
      link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
    }
    target = link;
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
  }
  return target;
}

// A temporary name need only differ from the files already in the folder (O_EXCL settles a
// clash), so one sequence seeded once serves the whole process instead of a draw on the
// system's entropy for every file. Lock-free, so a child forked mid-draw finds nothing held;
// the process id is mixed in so that a forked child does not repeat its parent's names.
uint64_t NextTemporaryNumber() {
  static std::atomic<uint64_t> state{[] {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device();
  }()};
  uint64_t value = state.fetch_add(0x9E3779B97F4A7C15u, std::memory_order_relaxed) ^ (uint64_t(::getpid()) << 40);
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
  return value ^ (value >> 31);
}

}  // namespace

void RefuseReadOnlyFile(const std::string& path, unsigned mode) {
  // A rename needs only the folder, and root may open any file, so the file's own bits stop
  // nothing by themselves; a file its owner may not write is one the user asked to keep.
  if (S_ISREG(mode) && (mode & S_IWUSR) == 0) throw EStreamError("Cannot write file \"" + path + "\". The file is read-only");
}

void TAtomicFile::RefuseReadOnlyTarget() const {
  struct stat existing;
  if (::lstat(target_.c_str(), &existing) == 0) RefuseReadOnlyFile(path_, existing.st_mode);
}

TAtomicFile::TAtomicFile(const std::string& path, TLinkAtPath links, unsigned newFileMode)
    : path_(path), target_(links == TLinkAtPath::Follow ? FollowLinks(path) : path) {
  RefuseReadOnlyTarget();
  // Beside the file: rename is atomic only within one file system.
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  for (int attempt = 0;; ++attempt) {
    temporary_ = folder + "." + name + "." + std::to_string(NextTemporaryNumber() % 1000000) + ".tmp";
    // Created like any new file, so the umask applies to a file that did not exist.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(newFileMode & 07777));
    if (fd_ >= 0) break;
    if (errno != EEXIST || attempt >= 100) {
      const int error = errno;
      temporary_.clear();
      Fail("Cannot create file", error);
    }
  }
  // Followed links are resolved by now, so a link still at target_ is one to be replaced.
  struct stat existing;
  if (::lstat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd_, existing.st_mode & 07777);
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Fail(std::string_view what, int error) const {
  ThrowFileError<EStreamError>(what, path_, error);
}

void TAtomicFile::Write(std::string_view data) {
  if (fd_ < 0) Fail("Cannot write file", EBADF);
  while (!data.empty()) {
    const ssize_t written = ::write(fd_, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file", errno);
    }
    data.remove_prefix(std::size_t(written));
  }
}

void TAtomicFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void TAtomicFile::Commit() {
  if (committed_ || fd_ < 0) return;
  int result;
  do {
    result = ::fsync(fd_);
  } while (result != 0 && errno == EINTR);
  if (result != 0) Fail("Cannot write file", errno);
  result = ::close(fd_);
  fd_ = -1;
  if (result != 0) Fail("Cannot write file", errno);
  // The file may have been made read-only while the new contents were written.
  RefuseReadOnlyTarget();
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail("Cannot write file", errno);
  committed_ = true;
  temporary_.clear();
}

void WriteFileAtomically(const std::string& path, std::string_view data, unsigned newFileMode, TLinkAtPath links) {
  TAtomicFile file(path, links, newFileMode);
  file.Write(data);
  file.Commit();
}

std::string FileLinksEndAt(const std::string& path) { return FollowLinks(path); }

std::string ReadWholeFile(const std::string& path) {
  std::string data;
  if (!ReadFileIfExists(path, data)) FailRead("Cannot open", path, ENOENT);
  return data;
}

bool ReadFileIfExists(const std::string& path, std::string& data) {
  data.clear();
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (file.Get() < 0) {
    if (errno == ENOENT) return false;
    FailRead("Cannot open", path, errno);
  }
  // Grown by doubling, the text would hold up to twice the file's size for as long as the
  // caller keeps it (a large document while it is parsed).
  struct stat info;
  if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<unsigned long long>(info.st_size) < data.max_size()) {
    data.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      FailRead("Cannot read", path, errno);
    }
    if (got == 0) break;
    data.append(buffer, std::size_t(got));
  }
  return true;
}

}  // namespace quillon
