#include "core/utils/file_replacement.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "core/base/exception.h"

namespace quillon {

namespace {

[[noreturn]] void Fail(std::string_view what, const std::string& fileName, int error) {
  std::string message(what);
  message += " \"";
  message += fileName;
  message += "\". ";
  message += std::system_category().message(error);
  throw EStreamError(std::move(message));
}

// The file a chain of symbolic links ends at; the name itself when it is no link or the chain
// is broken (the link's target is then created, as writing through the link would).
std::string FollowLinks(const std::string& fileName) {
  struct stat info;
  if (::lstat(fileName.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return fileName;
  if (char* real = ::realpath(fileName.c_str(), nullptr)) {
    std::string target(real);
    ::free(real);
    return target;
  }
  std::string target = fileName;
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

}  // namespace

TFileReplacement::TFileReplacement(const std::string& fileName) : target_(FollowLinks(fileName)) {
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    temporary_ = folder + "." + name + "." + std::to_string(random() % 1000000) + ".tmp";
    // Created like any new file, so the process's umask applies to files that did not exist.
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return;
    }
    if (errno != EEXIST || attempt >= 100) {
      const int error = errno;
      temporary_.clear();
      Fail("Cannot create file", fileName, error);
    }
  }
}

TFileReplacement::~TFileReplacement() { Discard(); }

void TFileReplacement::Discard() {
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void TFileReplacement::Commit() {
  if (committed_ || temporary_.empty()) return;
  const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("Cannot write file", target_, errno);
  struct stat original;
  if (::stat(target_.c_str(), &original) == 0) ::fchmod(fd, original.st_mode & 07777);
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  const int error = errno;
  ::close(fd);
  if (result != 0) Fail("Cannot write file", target_, error);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail("Cannot write file", target_, errno);
  committed_ = true;
  temporary_.clear();
}

}  // namespace quillon
