#include "plugins/file/text/text_file_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/errno_text.h"
#include "core/base/exception.h"
#include "core/utils/encodings.h"
#include "platform/atomic_file.h"
#include "plugins/file/text/text_file_bytes.h"

namespace quillon {

namespace {

class TOpenFile {
 public:
  explicit TOpenFile(int fd) : fd_(fd) {}
  ~TOpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  TOpenFile(const TOpenFile&) = delete;
  TOpenFile& operator=(const TOpenFile&) = delete;
  int Get() const { return fd_; }
  // Closes now, to learn the error a delayed write may report at closing.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Up to kEncodingProbeBytes from the file's start.
std::string ReadHead(int fd, const std::string& fileName) {
  std::string head(kEncodingProbeBytes, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    const ssize_t read = ::pread(fd, head.data() + got, head.size() - got, off_t(got));
    if (read < 0) {
      if (errno == EINTR) continue;
      ThrowFileError<EStreamError>("Cannot read file", fileName, errno);
    }
    if (read == 0) break;
    got += std::size_t(read);
  }
  head.resize(got);
  return head;
}

// The head without a UTF-8 character that the probe's end cut in two, so that a cut does not
// make UTF-8 text look like ANSI.
std::string_view WithoutCutCharacter(std::string_view head) {
  for (std::size_t back = 1; back <= 4 && back <= head.size(); ++back) {
    const auto byte = static_cast<unsigned char>(head[head.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? head.substr(0, head.size() - back) : head;
  }
  return head;
}

}  // namespace

void AppendToTextFile(const std::string& fileName, std::string_view utf8, const TEncoding& emptyFileEncoding) {
  // Asked before the open too, so that the user hears the same reason as root would rather
  // than the open's "Permission denied".
  struct stat info;
  if (::stat(fileName.c_str(), &info) == 0) RefuseReadOnlyFile(fileName, info.st_mode);
  TOpenFile file(::open(fileName.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
  if (file.Get() < 0) ThrowFileError<EStreamError>("Cannot open file", fileName, errno);
  if (::fstat(file.Get(), &info) != 0) ThrowFileError<EStreamError>("Cannot open file", fileName, errno);
  RefuseReadOnlyFile(fileName, info.st_mode);
  std::string bytes;
  if (info.st_size == 0) {
    bytes = EncodeText(emptyFileEncoding, utf8);
  } else {
    const std::string head = ReadHead(file.Get(), fileName);
    const bool whole = head.size() == std::size_t(info.st_size);
    std::size_t markLength = 0;
    const TEncoding& encoding =
        DetectFileEncoding(whole ? std::string_view(head) : WithoutCutCharacter(head), markLength);
    bytes = EncodeText(encoding, "\n" + std::string(utf8));
  }
  // Taken once the text is encoded: a refused character has written nothing.
  const off_t oldLength = ::lseek(file.Get(), 0, SEEK_END);
  if (oldLength < 0) ThrowFileError<EStreamError>("Cannot write file", fileName, errno);
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t written = ::write(file.Get(), rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      // What got written is the start of the text alone: the file goes back to its old end.
      std::string message = FileErrorText("Cannot write file", fileName, error);
      if (::ftruncate(file.Get(), oldLength) != 0) {
        message += "; the file could not be cut back to its old length: " + ErrnoText(errno);
      }
      throw EStreamError(message);
    }
    rest.remove_prefix(std::size_t(written));
  }
  if (file.Close() != 0) ThrowFileError<EStreamError>("Cannot write file", fileName, errno);
}

}  // namespace quillon
