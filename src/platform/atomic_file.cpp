#include "platform/atomic_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/base/errno_text.h"
#include "core/base/exception.h"
#include "core/base/shown_name.h"
#include "platform/filesystem/unnamed_file.h"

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

// A user's name for messages, or the number where the machine knows none.
std::string UserName(uid_t uid) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[1024];
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) return found->pw_name;
  return std::to_string(uid);
}

// Every extended attribute of the file at path (the flags this system keeps among them) onto fd,
// as far as the file system and the process's rights allow: one refused stops none of the others.
void CopyExtendedAttributes(const std::string& path, int fd) {
  const ssize_t listSize = ::llistxattr(path.c_str(), nullptr, 0);
  if (listSize <= 0) return;
  std::string names(std::size_t(listSize), '\0');
  const ssize_t got = ::llistxattr(path.c_str(), names.data(), names.size());
  if (got <= 0) return;
  names.resize(std::size_t(got));
  std::string value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    const ssize_t size = ::lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) continue;
    value.resize(std::size_t(size));
    const ssize_t read = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    if (read < 0) continue;
    ::fsetxattr(fd, name, value.data(), std::size_t(read), 0);
  }
}

}  // namespace

void RefuseReadOnlyFile(const std::string& path, unsigned mode) {
  // A rename needs only the folder, and root may open any file, so the file's own bits stop
  // nothing by themselves; a file its owner may not write is one the user asked to keep.
  if (S_ISREG(mode) && (mode & S_IWUSR) == 0) {
    throw EStreamError("Cannot write file \"" + ShownName(path) + "\". The file is read-only");
  }
}

void TAtomicFile::RefuseReadOnlyTarget() const {
  struct stat existing;
  if (::lstat(target_.c_str(), &existing) == 0) RefuseReadOnlyFile(path_, existing.st_mode);
}

TAtomicFile::TAtomicFile(const std::string& path, TLinkAtPath links, unsigned newFileMode)
    : path_(path), target_(links == TLinkAtPath::Follow ? FollowLinks(path) : path) {
  RefuseReadOnlyTarget();
  // In the file's folder: the new file can take the old one's place only within one file system.
  // Created like any new file, so the umask applies to a file that did not exist.
  fd_ = OpenUnnamedFile(FolderOfPath(target_), newFileMode);
  if (fd_ < 0) {
    if (errno != EOPNOTSUPP) Fail("Cannot create file", errno);
    OpenNamed(newFileMode);
  }
  TakeOwnership();
}

void TAtomicFile::OpenNamed(unsigned newFileMode) {
  const std::string folder = FolderOfPath(target_);
  const std::string name = target_.substr(folder.size());
  for (int attempt = 0;; ++attempt) {
    temporary_ = folder + "." + name + "." + std::to_string(NextTemporaryNumber() % 1000000) + ".tmp";
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(newFileMode & 07777));
    if (fd_ >= 0) return;
    if (errno != EEXIST || attempt >= 100) {
      const int error = errno;
      temporary_.clear();
      Fail("Cannot create file", error);
    }
  }
}

void TAtomicFile::TakeOwnership() {
  // Followed links are resolved by now, so a link still at target_ is one to be replaced.
  struct stat existing;
  if (::lstat(target_.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return;
  // The owner before the bits: a change of owner clears the set-user and set-group bits.
  if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
    const int error = errno;
    // Only the superuser gives a file away; the group may still be one the process is in.
    ::fchown(fd_, uid_t(-1), existing.st_gid);
    struct stat made;
    if (::fstat(fd_, &made) == 0 && made.st_uid != existing.st_uid) {
      ownerNotice_ = "\"" + ShownName(path_) + "\" now belongs to " + UserName(made.st_uid) + ", no longer to " +
                     UserName(existing.st_uid) + ": its owner could not be kept (" + ErrnoText(error) + ")";
    }
  }
  ::fchmod(fd_, existing.st_mode & 07777);
  CopyExtendedAttributes(target_, fd_);
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Fail(std::string_view what, int error) const {
  ThrowFileError<EStreamError>(what, path_, error);
}

const std::string& TAtomicFile::TemporaryName() {
  if (temporary_.empty() && fd_ >= 0 && !committed_) {
    const std::string folder = FolderOfPath(target_);
    const std::string name = target_.substr(folder.size());
    for (int attempt = 0;; ++attempt) {
      std::string temporary = folder + "." + name + "." + std::to_string(NextTemporaryNumber() % 1000000) + ".tmp";
      const int error = NameUnnamedFile(fd_, temporary);
      if (error == 0) {
        temporary_ = std::move(temporary);
        break;
      }
      if (error != EEXIST || attempt >= 100) Fail("Cannot create file", error);
    }
  }
  return temporary_;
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
  // The file may have been made read-only while the new contents were written.
  RefuseReadOnlyTarget();
  if (temporary_.empty()) {
    // The contents are on the disk: a failed close after this loses nothing.
    if (const int error = NameUnnamedFileOver(fd_, target_)) Fail("Cannot write file", error);
    ::close(fd_);
    fd_ = -1;
  } else {
    result = ::close(fd_);
    fd_ = -1;
    if (result != 0) Fail("Cannot write file", errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail("Cannot write file", errno);
  }
  committed_ = true;
  temporary_.clear();
  if (!ownerNotice_.empty()) TReplacementNotices::Report(ownerNotice_);
}

namespace {
thread_local TReplacementNotices* innermostNotices = nullptr;
}  // namespace

TReplacementNotices::TReplacementNotices(std::function<void(const std::string&)> report)
    : report_(std::move(report)), outer_(innermostNotices) {
  innermostNotices = this;
}

TReplacementNotices::~TReplacementNotices() { innermostNotices = outer_; }

void TReplacementNotices::Report(const std::string& text) {
  if (innermostNotices != nullptr && innermostNotices->report_) innermostNotices->report_(text);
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

bool ReadFileIfExists(const std::string& path, std::string& data, const std::function<void()>& eachBlock) {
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
    if (eachBlock) eachBlock();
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
