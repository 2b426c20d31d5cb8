/*
 * Keeps one window of the file in memory and serves small reads and writes from it, while
 * transfers as large as the window go straight to the file. The logical position filePos_ is what
 * callers see; the file's own position may differ until SyncBuffer brings the two together.
 * SyncBuffer is the one place where pending changes are written out, and reads, writes, seeks and
 * size changes call on it before they abandon a window.
 */
#include "core/utils/buffered_file_stream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "core/base/exception.h"

namespace quillon {

namespace {

// Transfers of the common scalar sizes compile to single moves.
inline void CopyBytes(void* to, const void* from, std::size_t count) {
  switch (count) {
    case 1: std::memcpy(to, from, 1); break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, count); break;
  }
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is
// missing.
bool Exists(const std::string& fileName) {
  struct stat info;
  return ::lstat(fileName.c_str(), &info) == 0;
}

}  // namespace

TBufferedFileStream::TBufferedFileStream(std::string fileName, TFileMode mode, std::size_t bufferSize)
    : TBufferedFileStream(std::move(fileName), mode, 0, bufferSize, false) {}

// Existence is checked while the arguments are evaluated, before the base class opens the file and
// creates it. The name is copied, not moved, because Exists reads it in the same argument list.
TBufferedFileStream::TBufferedFileStream(std::string fileName, TFileMode mode, unsigned rights,
                                         std::size_t bufferSize)
    : TBufferedFileStream(fileName, mode, rights, bufferSize, mode == fmCreate && !Exists(fileName)) {}

TBufferedFileStream::TBufferedFileStream(std::string fileName, TFileMode mode, unsigned rights,
                                         std::size_t bufferSize, bool isNew)
    : TFileStream(std::move(fileName), mode), buffer_(std::max<std::size_t>(bufferSize, 1)) {
  // chmod is not subject to the process's umask, so the rights arrive exactly as given.
  if (isNew && rights != 0) ::chmod(FileName().c_str(), rights & 07777);
  SyncBuffer(true);
}

TBufferedFileStream::~TBufferedFileStream() {
  try {
    if (modified_) WriteBack();
  } catch (...) {
    // A destructor never throws; the caller who cares flushes first.
  }
}

void TBufferedFileStream::WriteBack() { SyncBuffer(false); }

void TBufferedFileStream::SyncBuffer(bool refill) {
  if (modified_) {
    // After a refill the file's position lies at the end of what was read, so it must go back to
    // the window's start.
    TFileStream::Seek(bufStartPos_, soBeginning);
    const auto count = static_cast<std::size_t>(bufEndPos_ - bufStartPos_);
    // Not WriteBuffer: it would come back through this stream's own Write.
    if (TFileStream::Write(buffer_.data(), count) != count) throw EStreamError("Stream write error");
    // Cleared only after a complete write; when the write throws, the changes stay pending.
    modified_ = false;
  }
  TFileStream::Seek(filePos_, soBeginning);
  bufStartPos_ = filePos_;
  bufEndPos_ = filePos_;
  if (refill) bufEndPos_ += static_cast<int64_t>(TFileStream::Read(buffer_.data(), buffer_.size()));
}

std::size_t TBufferedFileStream::Read(void* buffer, std::size_t count) {
  if (!buffered_) {
    const std::size_t n = TFileStream::Read(buffer, count);
    filePos_ += static_cast<int64_t>(n);
    return n;
  }
  if (count >= buffer_.size()) {
    // Needed even when nothing is modified: it also moves the file to filePos_, which Seek changes
    // without touching the file.
    WriteBack();
    const std::size_t n = TFileStream::Read(buffer, count);
    filePos_ += static_cast<int64_t>(n);
    bufStartPos_ = bufEndPos_ = filePos_;
    return n;
  }
  // Takes a new window at the position unless the current one covers the whole request. With a
  // 4096-byte window over a 5000-byte file, reading 200 bytes at 4900 reloads from there, finds
  // 100 and returns 100.
  if (filePos_ < bufStartPos_ || filePos_ + static_cast<int64_t>(count) > bufEndPos_) SyncBuffer(true);
  const int64_t available = std::max<int64_t>(bufEndPos_ - filePos_, 0);
  count = std::min(count, static_cast<std::size_t>(available));
  CopyBytes(buffer, buffer_.data() + (filePos_ - bufStartPos_), count);
  filePos_ += static_cast<int64_t>(count);
  return count;
}

std::size_t TBufferedFileStream::Write(const void* buffer, std::size_t count) {
  if (!buffered_) {
    const std::size_t n = TFileStream::Write(buffer, count);
    filePos_ += static_cast<int64_t>(n);
    return n;
  }
  if (count >= buffer_.size()) {
    WriteBack();
    const std::size_t n = TFileStream::Write(buffer, count);
    filePos_ += static_cast<int64_t>(n);
    bufStartPos_ = bufEndPos_ = filePos_;
    return n;
  }
  const auto capacity = static_cast<int64_t>(buffer_.size());
  // The limit is the window's capacity, not its filled part, so appended bytes gather here. An
  // emptied window needs no loading, because only the range from bufStartPos_ to bufEndPos_ is
  // ever written back.
  if (filePos_ < bufStartPos_ || filePos_ + static_cast<int64_t>(count) > bufStartPos_ + capacity) {
    SyncBuffer(true);
  }
  // A position past the window's end leaves a gap, which the file gets as zeros.
  if (filePos_ > bufEndPos_) {
    std::memset(buffer_.data() + (bufEndPos_ - bufStartPos_), 0, static_cast<std::size_t>(filePos_ - bufEndPos_));
  }
  CopyBytes(buffer_.data() + (filePos_ - bufStartPos_), buffer, count);
  modified_ = true;
  filePos_ += static_cast<int64_t>(count);
  bufEndPos_ = std::max(bufEndPos_, filePos_);
  return count;
}

int64_t TBufferedFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (!buffered_) {
    filePos_ = TFileStream::Seek(offset, origin);
    return filePos_;
  }
  if (origin == soEnd) {
    // Pending bytes may lie past the file's end, so they must be written before that end is used
    // as the origin.
    WriteBack();
    filePos_ = TFileStream::Seek(offset, soEnd);
    bufStartPos_ = bufEndPos_ = filePos_;
    return filePos_;
  }
  const int64_t target = origin == soBeginning ? offset : filePos_ + offset;
  if (target < 0) throw EStreamError("Seek before the beginning of the stream");
  // A target inside the window, its end included, only moves the logical position and keeps
  // pending changes in memory. Any other target empties the window there, and nothing is read
  // until a transfer asks for it.
  if (target < bufStartPos_ || target > bufEndPos_) {
    WriteBack();
    filePos_ = target;
    bufStartPos_ = bufEndPos_ = target;
  }
  filePos_ = target;
  return filePos_;
}

int64_t TBufferedFileStream::Size() const {
  const int64_t onDisk = TFileStream::Size();
  // Pending changes can reach past the file: with 100 bytes on disk and a modified window ending
  // at 130, the size is 130.
  return modified_ ? std::max(onDisk, bufEndPos_) : onDisk;
}

void TBufferedFileStream::SetSize(int64_t size) {
  // When the new end cuts into the window, the window is written and dropped first; otherwise its
  // old bytes could be written back later beyond that end.
  if (size < bufEndPos_) WriteBack();
  // While this is off, a Seek, Read or Write arriving through the virtual methods acts directly on
  // the file. It is switched on again on both ways out.
  buffered_ = false;
  try {
    TFileStream::SetSize(size);
  } catch (...) {
    buffered_ = true;
    throw;
  }
  buffered_ = true;
  // An empty window must sit at the logical position, which a direct Seek may have changed
  // meanwhile.
  if (bufEndPos_ == bufStartPos_) bufStartPos_ = bufEndPos_ = filePos_;
}

}  // namespace quillon
