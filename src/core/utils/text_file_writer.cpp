#include "core/utils/text_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "core/base/exception.h"
#include "core/utils/encodings.h"

namespace quillon {

namespace {

[[noreturn]] void Fail(const std::string& fileName, int error) {
  throw EStreamError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(std::size_t(n));
  }
  return true;
}

// Opens a new file beside fileName that no one else uses; the umask applies as for any new file.
int CreateTemporary(const std::string& fileName, std::string& tempName) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = fileName + ".tmp" + std::to_string(random() % 1000000);
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void WriteTextFile(const std::string& fileName, std::string_view utf8, const TEncoding& encoding, bool writeBOM) {
  std::string bytes(writeBOM ? encoding.Preamble() : std::string_view());
  bytes += encoding.Encode(utf8);

  std::string tempName;
  const int fd = CreateTemporary(fileName, tempName);
  if (fd < 0) Fail(fileName, errno);
  struct stat original;
  if (::stat(fileName.c_str(), &original) == 0) ::fchmod(fd, original.st_mode & 07777);
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(tempName.c_str());
    Fail(fileName, error);
  }
  if (::close(fd) != 0 || ::rename(tempName.c_str(), fileName.c_str()) != 0) {
    const int error = errno;
    ::unlink(tempName.c_str());
    Fail(fileName, error);
  }
}

}  // namespace quillon
