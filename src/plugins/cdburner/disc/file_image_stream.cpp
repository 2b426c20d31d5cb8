#include "plugins/cdburner/disc/file_image_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plugins/cdburner/disc/disc_error.h"

namespace quillon {

namespace {

class TFileImageStream final : public IDiscImageStream {
 public:
  TFileImageStream(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~TFileImageStream() override { ::close(fd_); }
  TFileImageStream(const TFileImageStream&) = delete;
  TFileImageStream& operator=(const TFileImageStream&) = delete;

  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got = ::read(fd_, buffer + done, size - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw EDiscError(kDiscErrorRecorder, std::string("Reading the ISO file failed: ") + std::strerror(errno));
      if (got == 0) break;
      done += std::size_t(got);
    }
    return done;
  }
  int64_t Size() override { return size_; }

 private:
  int fd_;
  int64_t size_;
};

}  // namespace

std::unique_ptr<IDiscImageStream> OpenFileImageStream(const std::string& path) {
  // Linux has no share modes: the file is opened for reading, and others may still write it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EDiscError(kDiscErrorRecorder, std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    throw EDiscError(kDiscErrorRecorder, error ? std::strerror(error) : "Not a regular file");
  }
  return std::make_unique<TFileImageStream>(fd, int64_t(info.st_size));
}

}  // namespace quillon
