#include "core/base/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/base/errno_text.h"
#include "core/base/exception.h"

namespace quillon {

namespace {

constexpr std::size_t kCopyBuffer = 64 * 1024;
// Larger transfers are split: read and write move at most about 2 GB a call on Linux.
constexpr std::size_t kMaxTransfer = 1u << 30;

[[noreturn]] void NegativePosition() { throw EStreamError("Seek before the beginning of the stream"); }

[[noreturn]] void OutOfMemory() { throw EStreamError("Out of memory while expanding memory stream"); }

// The position that offset from origin names, refusing arithmetic overflow and the area
// before the start.
int64_t Target(int64_t offset, TSeekOrigin origin, int64_t current, int64_t size) {
  int64_t base = 0;
  if (origin == soCurrent) base = current;
  else if (origin == soEnd) base = size;
  if (offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) {
    throw EStreamError("Stream position out of range");
  }
  const int64_t target = base + offset;
  if (target < 0) NegativePosition();
  return target;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStream

int64_t TStream::GetPosition() const {
  // Asking a stream where it stands does not move it.
  return const_cast<TStream*>(this)->Seek(0, soCurrent);
}

int64_t TStream::Size() const {
  auto* self = const_cast<TStream*>(this);
  const int64_t position = self->Seek(0, soCurrent);
  const int64_t size = self->Seek(0, soEnd);
  self->Seek(position, soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, std::size_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EStreamError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count <= 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  std::vector<char> buffer(static_cast<std::size_t>(std::min<int64_t>(count, kCopyBuffer)));
  for (int64_t left = count; left > 0;) {
    const auto chunk = static_cast<std::size_t>(std::min<int64_t>(left, kCopyBuffer));
    source.ReadBuffer(buffer.data(), chunk);
    WriteBuffer(buffer.data(), chunk);
    left -= static_cast<int64_t>(chunk);
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(std::string fileName, TFileMode mode) : fileName_(std::move(fileName)) {
  const bool create = mode == fmCreate;
  const std::string_view failure = create ? "Cannot create file" : "Cannot open file";
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else if (mode == fmOpenRead) {
    flags |= O_RDONLY;
  } else if (mode == fmOpenWrite) {
    flags |= O_WRONLY;
  } else if (mode == fmOpenReadWrite) {
    flags |= O_RDWR;
  } else {
    Fail(failure, EINVAL);
  }
  // A name with a NUL byte would silently open a shorter one.
  if (fileName_.find('\0') != std::string::npos) Fail(failure, EINVAL);
  do {
    fd_ = ::open(fileName_.c_str(), flags, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) Fail(failure, errno);
  struct stat info;
  if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    Fail(failure, EISDIR);
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

void TFileStream::Fail(std::string_view what, int error) const { ThrowFileError<EStreamError>(what, fileName_, error); }

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, bytes + done, std::min(count - done, kMaxTransfer));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read file", errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, bytes + done, std::min(count - done, kMaxTransfer));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file", errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : (origin == soCurrent ? SEEK_CUR : SEEK_END);
  const off_t position = ::lseek(fd_, offset, whence);
  if (position < 0) {
    if (errno == EINVAL) NegativePosition();  // the only invalid argument left
    Fail("Cannot seek in file", errno);
  }
  return position;
}

int64_t TFileStream::GetPosition() const {
  const off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0) Fail("Cannot seek in file", errno);
  return position;
}

int64_t TFileStream::Size() const {
  struct stat info;
  if (::fstat(fd_, &info) != 0) Fail("Cannot read the size of file", errno);
  return info.st_size;
}

void TFileStream::SetSize(int64_t size) {
  if (size < 0) throw EStreamError("Stream size cannot be negative");
  int result;
  do {
    result = ::ftruncate(fd_, size);
  } while (result != 0 && errno == EINTR);
  if (result != 0) Fail("Cannot change the size of file", errno);
  if (GetPosition() > size) Seek(size, soBeginning);
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream, TStringStream

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
  const auto size = static_cast<int64_t>(data_.size());
  if (position_ >= size || count == 0) return 0;
  const std::size_t n = std::min(count, static_cast<std::size_t>(size - position_));
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += static_cast<int64_t>(n);
  return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return 0;
  if (count > static_cast<uint64_t>(std::numeric_limits<int64_t>::max() - position_)) OutOfMemory();
  const int64_t end = position_ + static_cast<int64_t>(count);
  if (end > static_cast<int64_t>(data_.size())) SetSize(end);
  std::memcpy(data_.data() + position_, buffer, count);
  position_ = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  position_ = Target(offset, origin, position_, static_cast<int64_t>(data_.size()));
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0) throw EStreamError("Stream size cannot be negative");
  if (static_cast<uint64_t>(size) > data_.max_size()) OutOfMemory();
  try {
    data_.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  } catch (const std::length_error&) {
    OutOfMemory();
  }
  if (position_ > size) position_ = size;
}

void TMemoryStream::Clear() {
  std::string().swap(data_);
  position_ = 0;
}

std::string TStringStream::ReadString(std::size_t count) {
  const auto size = static_cast<int64_t>(data_.size());
  if (position_ >= size) return {};
  std::string result(std::min(count, static_cast<std::size_t>(size - position_)), '\0');
  Read(result.data(), result.size());
  return result;
}

}  // namespace quillon
