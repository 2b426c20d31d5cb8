#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/filesystem/linux_file_system.h"

namespace quillon {
namespace {

class TFd {
 public:
  explicit TFd(int fd = -1) : fd_(fd) {}
  ~TFd() { Close(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }
  int Close() {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The temporary file a copy writes, removed unless it was renamed into place.
class TTemporaryName {
 public:
  explicit TTemporaryName(std::string name) : name_(std::move(name)) {}
  ~TTemporaryName() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  TTemporaryName(const TTemporaryName&) = delete;
  TTemporaryName& operator=(const TTemporaryName&) = delete;
  const std::string& Name() const { return name_; }
  void Keep() { name_.clear(); }

 private:
  std::string name_;
};

// A target this copy made under its own name: removed again unless the copy completes, and
// then only while the name still leads to the file made here.
class TNewTarget {
 public:
  TNewTarget(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~TNewTarget() {
    if (!name_.empty()) Discard();
  }
  TNewTarget(const TNewTarget&) = delete;
  TNewTarget& operator=(const TNewTarget&) = delete;
  int Fd() const { return fd_.Get(); }
  int Close() { return fd_.Close(); }
  void Keep() { name_.clear(); }

 private:
  void Discard() {
    struct stat made {}, named {};
    // After a close that failed only the name is left to go by, taken a moment ago.
    const bool ours = fd_.Get() < 0 || (::fstat(fd_.Get(), &made) == 0 && ::lstat(name_.c_str(), &named) == 0 &&
                                        made.st_dev == named.st_dev && made.st_ino == named.st_ino);
    if (ours) ::unlink(name_.c_str());
  }

  TFd fd_;
  std::string name_;
};

bool Cancelled(const std::atomic<int32_t>* cancel) { return cancel != nullptr && cancel->load() != 0; }

// Where a link at the target leads: the file it names is replaced, the link stays.
std::string FinalTarget(const std::string& target) {
  std::error_code error;
  if (!std::filesystem::is_symlink(target, error)) return target;
  const auto resolved = std::filesystem::weakly_canonical(target, error);
  return error ? target : resolved.string();
}

// Beside the target, hidden, unique: ".<name>.XXXXXX".
std::string TemporaryPattern(const std::string& target) {
  const size_t cut = target.rfind('/');
  const std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? target : target.substr(cut + 1);
  return folder + "." + name + ".XXXXXX";
}

int RenameIntoPlace(const std::string& from, const std::string& to, bool noReplace) {
  if (!noReplace) return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a new link fails as well when the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

ssize_t TChunkCopier::Next(size_t most) {
  if (!buffered_) {
    const ssize_t moved = ::copy_file_range(source_, nullptr, target_, nullptr, most, 0);
    if (moved >= 0) return moved;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EBADF) return -1;
    buffered_ = true;
  }
  return ReadWrite(most);
}

ssize_t TChunkCopier::ReadWrite(size_t most) {
  if (most > kChunk) most = kChunk;
  if (!buffer_) buffer_ = std::make_unique<char[]>(kChunk);
  ssize_t got;
  do {
    got = ::read(source_, buffer_.get(), most);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return got;
  for (ssize_t done = 0; done < got;) {
    const ssize_t put = ::write(target_, buffer_.get() + done, static_cast<size_t>(got - done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return -1;
    done += put;
  }
  return got;
}

int TLinuxFileSystem::CopyFile(const std::string& source, const std::string& target, const TCopyOptions& options) {
  return Copy(source, target, options, false);
}

int TLinuxFileSystem::Copy(const std::string& source, const std::string& givenTarget, const TCopyOptions& options,
                           bool sync) {
  // A pipe would block the open or the first read for ever, and a device never ends: what is no
  // regular file is refused before it is opened (unless the caller's listing has just told),
  // and again once open, should it have changed meanwhile.
  struct stat from {};
  if (!options.SourceIsFile) {
    if (::stat(source.c_str(), &from) != 0) return errno;
    if (S_ISDIR(from.st_mode)) return EISDIR;
    if (!S_ISREG(from.st_mode)) return EINVAL;
  }
  TFd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (in.Get() < 0) return errno;
  if (::fstat(in.Get(), &from) != 0) return errno;
  if (S_ISDIR(from.st_mode)) return EISDIR;
  if (!S_ISREG(from.st_mode)) return EINVAL;

  // Where nothing has the name yet the copy takes it at once: O_EXCL never follows a link and
  // never opens what another has made, so nothing is replaced and no rename is needed.
  const int fresh = ::open(givenTarget.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fresh >= 0) {
    TNewTarget out(fresh, givenTarget);
    if (const int error = Transfer(in.Get(), out.Fd(), from, options, sync)) return error;
    if (Cancelled(options.Cancel)) return ECANCELED;
    if (const int error = out.Close()) return error;
    out.Keep();
    return 0;
  }
  if (errno != EEXIST) return errno;
  if (options.FailIfExists) return EEXIST;
  return Replace(in.Get(), from, givenTarget, options, sync);
}

int TLinuxFileSystem::Replace(int in, const struct stat& from, const std::string& givenTarget,
                              const TCopyOptions& options, bool sync) {
  const std::string target = FinalTarget(givenTarget);
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return EISDIR;
    if (!S_ISLNK(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0) return EACCES;
  }

  std::string pattern = TemporaryPattern(target);
  TFd out(::mkostemp(pattern.data(), O_CLOEXEC));
  if (out.Get() < 0) return errno;
  TTemporaryName temporary(pattern);
  if (const int error = Transfer(in, out.Get(), from, options, sync)) return error;
  if (const int error = out.Close()) return error;
  if (Cancelled(options.Cancel)) return ECANCELED;
  if (const int error = RenameIntoPlace(temporary.Name(), target, options.FailIfExists)) return error;
  temporary.Keep();
  return 0;
}

int TLinuxFileSystem::Transfer(int in, int out, const struct stat& from, const TCopyOptions& options, bool sync) {
  const int64_t total = from.st_size;
  int64_t transferred = 0;
  if (options.Progress) options.Progress(0, total);
  TChunkCopier copier(in, out);
  for (;;) {
    if (Cancelled(options.Cancel)) return ECANCELED;
    const ssize_t moved = TransferChunk(copier, TChunkCopier::kChunk);
    if (moved < 0) return errno;
    if (moved == 0) break;
    transferred += moved;
    if (options.Progress) options.Progress(transferred, total);
  }
  if (::fchmod(out, from.st_mode & 07777) != 0) return errno;
  const struct timespec times[2] = {from.st_atim, from.st_mtim};
  if (::futimens(out, times) != 0) return errno;
  if (sync && ::fsync(out) != 0) return errno;
  return 0;
}

int TLinuxFileSystem::MoveFile(const std::string& source, const std::string& target, const TMoveOptions& options) {
  struct stat from {};
  if (::lstat(source.c_str(), &from) != 0) return errno;
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0) {
    if (!options.ReplaceExisting) return EEXIST;
    if (!S_ISDIR(existing.st_mode) && !S_ISLNK(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0) return EACCES;
  }
  const int renamed = RenameIntoPlace(source, target, !options.ReplaceExisting);
  if (renamed != EXDEV) return renamed;
  // Another file system: only a file can follow, as a copy that is on the disk before the
  // source goes.
  if (!S_ISREG(from.st_mode)) return EXDEV;
  const TCopyOptions copy{!options.ReplaceExisting, options.Cancel, options.Progress};
  if (const int error = Copy(source, target, copy, true)) return error;
  return ::unlink(source.c_str()) == 0 ? 0 : errno;
}

}  // namespace quillon
