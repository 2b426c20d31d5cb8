/*
 * Serves reads and writes through a single aligned page, using pread and pwrite so that the
 * descriptor's own position plays no part. The position is kept as a page start plus an offset,
 * and a page is loaded only when a transfer needs its bytes. Leaving a changed page writes it out,
 * and Commit also flushes it to disk. The stream tracks the file's size itself after Attach, so
 * growth by others goes unnoticed. The file form adds opening by name and closing the descriptor.
 */
#include "core/utils/buffered_handle_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/utils/os_error.h"
#include "core/utils/path_utils.h"

namespace quillon {

namespace {

constexpr std::size_t kPageUnit = 1024;
constexpr std::size_t kMaxPageSize = 32768;

// A request of 0 or 1 gives 1024, 1500 gives 2048, and 40000 is cut to 32768.
std::size_t RoundPageSize(std::size_t requested) {
  const std::size_t rounded = (std::max<std::size_t>(requested, 1) + kPageUnit - 1) / kPageUnit * kPageUnit;
  return std::min(rounded, kMaxPageSize);
}

}  // namespace

TpsBufferedHandleStream::TpsBufferedHandleStream(int handle, std::size_t pageSize)
    : TpsBufferedHandleStream(pageSize, std::string()) {
  Attach(handle);
}

TpsBufferedHandleStream::TpsBufferedHandleStream(std::size_t pageSize, std::string context)
    : context_(std::move(context)), page_(RoundPageSize(pageSize)) {}

// Fills in what the delegated constructor leaves open; until then handle_ is -1 and the size 0.
void TpsBufferedHandleStream::Attach(int handle) {
  handle_ = handle;
  struct stat info;
  if (::fstat(handle_, &info) != 0) Fail(errno);
  size_ = info.st_size;
}

TpsBufferedHandleStream::~TpsBufferedHandleStream() {
  try {
    Commit();
  } catch (...) {
    // A destructor never throws; a caller who must know commits first.
  }
}

void TpsBufferedHandleStream::Fail(int error) const { throw EOSError(error, context_); }

// pread may deliver less than asked, so the loop goes on until the page is full or the file ends.
// The last page of a file thus usually has a byteCount_ below the page size.
void TpsBufferedHandleStream::ReadPage() {
  std::size_t got = 0;
  while (got < page_.size()) {
    const ssize_t n = ::pread(handle_, page_.data() + got, page_.size() - got, pageStart_ + int64_t(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (n == 0) break;
    got += std::size_t(n);
  }
  // Only called for a page that starts before the end, so no byte at all is a failure.
  if (got == 0) Fail(EIO);
  byteCount_ = got;
}

// Writes from the page's start through its last valid byte, not just the changed part. If pwrite
// fails, the page stays dirty.
void TpsBufferedHandleStream::WritePage() {
  std::size_t done = 0;
  while (done < byteCount_) {
    const ssize_t n = ::pwrite(handle_, page_.data() + done, byteCount_ - done, pageStart_ + int64_t(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (n == 0) Fail(EIO);
    done += std::size_t(n);
  }
  dirty_ = false;
  if (mustFlush_ && ::fsync(handle_) != 0) Fail(errno);
}

void TpsBufferedHandleStream::MoveTo(int64_t position) {
  const auto pageSize = static_cast<int64_t>(page_.size());
  // With pages of 1024 bytes, position 2500 lies in the page starting at 2048, at offset 452.
  const int64_t start = position - position % pageSize;
  // Within the same page the loaded bytes and any unwritten changes stay.
  if (start != pageStart_) {
    if (dirty_) WritePage();
    pageStart_ = start;
    byteCount_ = 0;
  }
  posInPage_ = static_cast<std::size_t>(position - start);
}

// Read and Write call this as soon as a page is used up, so between calls posInPage_ stays below
// the page size. The new page may start exactly at the file's end.
void TpsBufferedHandleStream::NextPage() {
  if (dirty_) WritePage();
  pageStart_ += static_cast<int64_t>(page_.size());
  posInPage_ = 0;
  byteCount_ = 0;
}

int64_t TpsBufferedHandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t target;
  switch (origin) {
    case soBeginning: target = offset; break;
    case soCurrent: target = GetPosition() + offset; break;
    case soEnd: target = size_ + offset; break;
    default: Fail(EINVAL);
  }
  // The end itself is allowed, as that is where appending starts.
  if (target < 0 || target > size_) Fail(EINVAL);
  MoveTo(target);
  return target;
}

std::size_t TpsBufferedHandleStream::Read(void* buffer, std::size_t count) {
  const int64_t left = size_ - GetPosition();
  if (left <= 0 || count == 0) return 0;
  // Clipping to the remaining bytes keeps the loop from asking for a page past the end.
  count = std::min(count, static_cast<std::size_t>(left));
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    if (posInPage_ == page_.size()) NextPage();
    if (byteCount_ == 0) ReadPage();
    if (byteCount_ <= posInPage_) Fail(EIO);  // the file shrank under the stream
    const std::size_t n = std::min(count - done, byteCount_ - posInPage_);
    std::memcpy(out + done, page_.data() + posInPage_, n);
    posInPage_ += n;
    done += n;
  }
  if (posInPage_ == page_.size()) NextPage();
  return count;
}

std::size_t TpsBufferedHandleStream::Write(const void* buffer, std::size_t count) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  // Goes page by page: 3000 bytes written at position 1000 with 1024-byte pages are split into 24,
  // 1024, 1024 and 928.
  while (done < count) {
    // Loading first keeps the bytes of the page around a partial write.
    if (byteCount_ == 0 && pageStart_ < size_) ReadPage();
    const std::size_t n = std::min(count - done, page_.size() - posInPage_);
    std::memcpy(page_.data() + posInPage_, in + done, n);
    posInPage_ += n;
    done += n;
    dirty_ = true;
    // Both counts must be raised before NextPage: it writes byteCount_ bytes and then resets the
    // count, and size_ decides whether a later page has anything to load.
    byteCount_ = std::max(byteCount_, posInPage_);
    size_ = std::max(size_, GetPosition());
    if (posInPage_ == page_.size()) NextPage();
  }
  return count;
}

void TpsBufferedHandleStream::SetSize(int64_t size) {
  if (size < 0) Fail(EINVAL);
  // The page goes out first and is dropped, so bytes past a new, lower end never come back and
  // bytes past an old end are read from the file.
  if (dirty_) WritePage();
  byteCount_ = 0;
  size_ = size;
  // The page is already clean here, so moving back to the new end writes nothing.
  if (GetPosition() > size_) MoveTo(size_);
  if (::ftruncate(handle_, size) != 0) Fail(errno);
}

void TpsBufferedHandleStream::Commit() {
  if (!dirty_) return;
  WritePage();
  if (::fsync(handle_) != 0) Fail(errno);
}

// The absolute name goes to the base as its error context, so even a failure to open names the
// file.
TpsBufferedFileStream::TpsBufferedFileStream(const std::string& fileName, TFileMode mode, std::size_t bufferSize)
    : TpsBufferedHandleStream(bufferSize, TPathUtils::ExpandRelativePath(fileName, "")) {
  fileName_ = Context();
  int flags = O_CLOEXEC;
  if (mode == fmCreate) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    // The low two bits of the mode select the access. Anything but reading opens for both, since
    // ReadPage needs to read.
    flags |= (mode & 3) == fmOpenRead ? O_RDONLY : O_RDWR;
  }
  const int handle = ::open(fileName_.c_str(), flags, 0666);
  if (handle < 0) Fail(errno);
  // This class's destructor does not run when its constructor throws, so the descriptor must be
  // closed here.
  try {
    Attach(handle);
  } catch (...) {
    ::close(handle);
    throw;
  }
}

// Changes have to be committed here, because the base destructor runs only after the descriptor is
// closed.
TpsBufferedFileStream::~TpsBufferedFileStream() {
  try {
    Commit();
  } catch (...) {
    // As in the base: the descriptor closes regardless.
  }
  ::close(Handle());
}

}  // namespace quillon
