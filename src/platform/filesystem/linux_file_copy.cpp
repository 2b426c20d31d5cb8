#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/filesystem/linux_file_system.h"
#include "platform/filesystem/long_path.h"
#include "platform/filesystem/unnamed_file.h"

namespace quillon {
namespace {

class TFd {
 public:
  explicit TFd(int fd = -1) : fd_(fd) {}
  ~TFd() { Close(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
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
  TTemporaryName(int at, std::string name) : at_(at), name_(std::move(name)) {}
  ~TTemporaryName() {
    if (!name_.empty()) ::unlinkat(at_, name_.c_str(), 0);
  }
  TTemporaryName(const TTemporaryName&) = delete;
  TTemporaryName& operator=(const TTemporaryName&) = delete;
  const std::string& Name() const { return name_; }
  void Keep() { name_.clear(); }

 private:
  int at_;
  std::string name_;
};

bool Cancelled(const std::atomic<int32_t>* cancel) { return cancel != nullptr && cancel->load() != 0; }

// The text of the link at path, in full.
int ReadLink(const TPathAt& path, std::string& text) {
  text.assign(256, '\0');
  for (;;) {
    const ssize_t length = ::readlinkat(path.Folder(), path.Name(), text.data(), text.size());
    if (length < 0) return errno;
    if (size_t(length) < text.size()) {
      text.resize(size_t(length));
      return 0;
    }
    text.resize(text.size() * 2);
  }
}

// Where a link at the target leads: the file it names is replaced, the link stays. Followed one
// link at a time, each relative to the folder it lies in, so no length of path stops it; a link
// that cannot be read, or a circle, leaves the name as it was given.
std::string FinalTarget(const std::string& target) {
  std::string path = target;
  for (int hops = 0; hops < 40; ++hops) {
    const TPathAt at(path);
    struct stat info {};
    if (at.Error() != 0 || ::fstatat(at.Folder(), at.Name(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(info.st_mode))
      return path;
    std::string text;
    if (ReadLink(at, text) != 0 || text.empty()) return target;
    path = text.front() == '/' ? text : FolderOfPath(path) + text;
  }
  return target;
}

// A folder is never replaced by a file, nor a file its owner may not write (a link gives way).
int CheckReplaceable(const TPathAt& target) {
  struct stat existing {};
  if (::fstatat(target.Folder(), target.Name(), &existing, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  if (S_ISDIR(existing.st_mode)) return EISDIR;
  if (!S_ISLNK(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0) return EACCES;
  return 0;
}

int RenameIntoPlace(int fromAt, const char* from, int toAt, const char* to, bool noReplace) {
  if (!noReplace) return ::renameat(fromAt, from, toAt, to) == 0 ? 0 : errno;
  if (::renameat2(fromAt, from, toAt, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: a new link fails as well when the name is taken.
  if (::linkat(fromAt, from, toAt, to, 0) != 0) return errno;
  ::unlinkat(fromAt, from, 0);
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
  // Both ends are named within their folders, opened on the way, so no depth stops a copy.
  const TPathAt sourceAt(source);
  if (sourceAt.Error() != 0) return sourceAt.Error();
  // A pipe would block the open or the first read for ever, and a device never ends: what is no
  // regular file is refused before it is opened (unless the caller's listing has just told),
  // and again once open, should it have changed meanwhile.
  struct stat from {};
  if (!options.SourceIsFile) {
    if (::fstatat(sourceAt.Folder(), sourceAt.Name(), &from, 0) != 0) return errno;
    if (S_ISDIR(from.st_mode)) return EISDIR;
    if (!S_ISREG(from.st_mode)) return EINVAL;
  }
  TFd in(::openat(sourceAt.Folder(), sourceAt.Name(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (in.Get() < 0) return errno;
  if (::fstat(in.Get(), &from) != 0) return errno;
  if (S_ISDIR(from.st_mode)) return EISDIR;
  if (!S_ISREG(from.st_mode)) return EINVAL;

  const TPathAt target(givenTarget);
  if (target.Error() != 0) return target.Error();
  // In a folder the caller has just made, a copy that only makes new files learns of a target
  // there when it names its file: the look first would cost every file a lookup.
  if (!options.FailIfExists || !options.TargetFolderIsNew) {
    struct stat existing {};
    if (::fstatat(target.Folder(), target.Name(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
      if (options.FailIfExists) return EEXIST;
      return Replace(in.Get(), from, givenTarget, options, sync);
    }
    if (errno != ENOENT) return errno;
  }
  // The copy is written without a name and named only once whole, so a copy cut short, even
  // by a kill, leaves no file a later run could take for it. Naming it never replaces a file
  // another made meanwhile.
  TFd out(OpenUnnamedFile(target.Folder(), FolderOfPath(target.Name()), 0600));
  if (out.Get() < 0) {
    if (errno != EOPNOTSUPP) return errno;
    return WriteUnderTemporaryName(in.Get(), from, target, options, sync, true);
  }
  if (const int error = Transfer(in.Get(), out.Get(), from, options, sync)) return error;
  if (Cancelled(options.Cancel)) return ECANCELED;
  const int named = NameUnnamedFile(out.Get(), target.Folder(), target.Name());
  if (named == EEXIST && !options.FailIfExists) {
    // Another made the file while this copy was written: replaced as any target already there.
    const std::string final = FinalTarget(givenTarget);
    const TPathAt finalAt(final);
    if (finalAt.Error() != 0) return finalAt.Error();
    if (const int error = CheckReplaceable(finalAt)) return error;
    if (const int error = NameUnnamedFileOver(out.Get(), finalAt.Folder(), finalAt.Name())) return error;
  } else if (named != 0) {
    return named;
  }
  return out.Close();
}

int TLinuxFileSystem::Replace(int in, const struct stat& from, const std::string& givenTarget,
                              const TCopyOptions& options, bool sync) {
  const std::string final = FinalTarget(givenTarget);
  const TPathAt target(final);
  if (target.Error() != 0) return target.Error();
  if (const int error = CheckReplaceable(target)) return error;
  TFd out(OpenUnnamedFile(target.Folder(), FolderOfPath(target.Name()), 0600));
  if (out.Get() < 0) {
    if (errno != EOPNOTSUPP) return errno;
    return WriteUnderTemporaryName(in, from, target, options, sync, false);
  }
  if (const int error = Transfer(in, out.Get(), from, options, sync)) return error;
  if (Cancelled(options.Cancel)) return ECANCELED;
  if (const int error = NameUnnamedFileOver(out.Get(), target.Folder(), target.Name())) return error;
  return out.Close();
}

int TLinuxFileSystem::WriteUnderTemporaryName(int in, const struct stat& from, const TPathAt& target,
                                              const TCopyOptions& options, bool sync, bool noReplace) {
  std::string name;
  TFd out;
  for (int attempt = 0; out.Get() < 0; ++attempt) {
    name = TemporaryNameBeside(target.Name());
    out.Reset(::openat(target.Folder(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Get() < 0 && (errno != EEXIST || attempt >= 100)) return errno;
  }
  TTemporaryName temporary(target.Folder(), name);
  if (const int error = Transfer(in, out.Get(), from, options, sync)) return error;
  if (const int error = out.Close()) return error;
  if (Cancelled(options.Cancel)) return ECANCELED;
  if (const int error = RenameIntoPlace(target.Folder(), name.c_str(), target.Folder(), target.Name(), noReplace))
    return error;
  temporary.Keep();
  return 0;
}

int TLinuxFileSystem::Transfer(int in, int out, const struct stat& from, const TCopyOptions& options, bool sync) {
  if (options.Progress) options.Progress(0, from.st_size);
  TChunkCopier copier(in, out);
  // Fewer blocks than the size holds means holes, which the copy keeps as holes.
  const bool sparse = int64_t(from.st_blocks) * 512 < int64_t(from.st_size);
  if (const int error = sparse ? TransferData(copier, in, out, from.st_size, options)
                               : TransferRange(copier, 0, INT64_MAX, from.st_size, options))
    return error;
  if (::fchmod(out, from.st_mode & 07777) != 0) return errno;
  const struct timespec times[2] = {from.st_atim, from.st_mtim};
  if (::futimens(out, times) != 0) return errno;
  if (sync && ::fsync(out) != 0) return errno;
  return 0;
}

int TLinuxFileSystem::TransferRange(TChunkCopier& copier, int64_t at, int64_t end, int64_t total,
                                    const TCopyOptions& options) {
  while (at < end) {
    if (Cancelled(options.Cancel)) return ECANCELED;
    const ssize_t moved = TransferChunk(copier, size_t(std::min<int64_t>(end - at, TChunkCopier::kChunk)));
    if (moved < 0) return errno;
    if (moved == 0) break;
    at += moved;
    if (options.Progress) options.Progress(at, total);
  }
  return 0;
}

int TLinuxFileSystem::TransferData(TChunkCopier& copier, int in, int out, int64_t total, const TCopyOptions& options) {
  for (int64_t at = 0; at < total;) {
    off_t data = ::lseek(in, at, SEEK_DATA);
    if (data < 0) {
      if (errno != ENXIO && errno != EINVAL && errno != EOPNOTSUPP) return errno;
      // Nothing but a hole up to the end, or a file system that cannot tell (the rest is then
      // read as data).
      data = errno == ENXIO ? total : at;
    }
    if (const int error = PassHole(at, data, total, options)) return error;
    if (data >= total) break;
    off_t end = ::lseek(in, data, SEEK_HOLE);
    if (end < 0) end = total;
    if (::lseek(in, data, SEEK_SET) < 0 || ::lseek(out, data, SEEK_SET) < 0) return errno;
    if (const int error = TransferRange(copier, data, end, total, options)) return error;
    at = end;
  }
  // A hole at the end has no data to write: the size alone makes it.
  return ::ftruncate(out, total) == 0 ? 0 : errno;
}

int TLinuxFileSystem::PassHole(int64_t at, int64_t end, int64_t total, const TCopyOptions& options) {
  // Nothing is written, but the progress moves on as far as a chunk would, and a cancel is seen.
  while (at < end) {
    if (Cancelled(options.Cancel)) return ECANCELED;
    at = std::min<int64_t>(end, at + int64_t(TChunkCopier::kChunk));
    if (options.Progress) options.Progress(at, total);
  }
  return 0;
}

namespace {

// The link's own text goes along unchanged, as a rename would keep it.
int MoveLinkAcross(const TPathAt& source, const TPathAt& target, bool replaceExisting) {
  std::string text;
  if (const int error = ReadLink(source, text)) return error;
  if (!replaceExisting) {
    if (::symlinkat(text.c_str(), target.Folder(), target.Name()) != 0) return errno;
  } else {
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
      temporary = TemporaryNameBeside(target.Name());
      if (::symlinkat(text.c_str(), target.Folder(), temporary.c_str()) == 0) break;
      if (errno != EEXIST || attempt >= 100) return errno;
    }
    if (::renameat(target.Folder(), temporary.c_str(), target.Folder(), target.Name()) != 0) {
      const int error = errno;
      ::unlinkat(target.Folder(), temporary.c_str(), 0);
      return error;
    }
  }
  return ::unlinkat(source.Folder(), source.Name(), 0) == 0 ? 0 : errno;
}

}  // namespace

int TLinuxFileSystem::MoveFile(const std::string& source, const std::string& target, const TMoveOptions& options) {
  const TPathAt from(source);
  if (from.Error() != 0) return from.Error();
  const TPathAt to(target);
  if (to.Error() != 0) return to.Error();
  struct stat info {};
  if (::fstatat(from.Folder(), from.Name(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  struct stat existing {};
  if (::fstatat(to.Folder(), to.Name(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!options.ReplaceExisting) return EEXIST;
    if (!S_ISDIR(existing.st_mode) && !S_ISLNK(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0) return EACCES;
  }
  const int renamed = RenameIntoPlace(from.Folder(), from.Name(), to.Folder(), to.Name(), !options.ReplaceExisting);
  if (renamed != EXDEV) return renamed;
  // Another file system: a link follows as a link, a file as a copy that is on the disk before
  // the source goes.
  if (S_ISLNK(info.st_mode)) return MoveLinkAcross(from, to, options.ReplaceExisting);
  if (!S_ISREG(info.st_mode)) return EXDEV;
  const TCopyOptions copy{!options.ReplaceExisting, options.Cancel, options.Progress};
  if (const int error = Copy(source, target, copy, true)) return error;
  return ::unlinkat(from.Folder(), from.Name(), 0) == 0 ? 0 : errno;
}

}  // namespace quillon
