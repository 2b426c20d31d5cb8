// A file stream that moves its reads and writes through one window of a chosen size, so that
// many small transfers become few calls of the operating system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/stream.h"

namespace quillon {

// Transfers of at least the window's size bypass it. Unwritten changes in the window reach
// the file when the window moves, on FlushBuffer and on destruction. Errors are the file
// stream's (EStreamError naming the file).
class TBufferedFileStream : public TFileStream {
 public:
  TBufferedFileStream(std::string fileName, TFileMode mode, std::size_t bufferSize);
  // rights: the permission bits of a file that fmCreate creates (0: the default).
  TBufferedFileStream(std::string fileName, TFileMode mode, unsigned rights, std::size_t bufferSize);
  ~TBufferedFileStream() override;

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() const override;
  void SetSize(int64_t size) override;

  // Writes the window's changes; then moves the file to the logical position and, with
  // refill, reloads the window from there, or else empties it.
  void SyncBuffer(bool refill);
  // SyncBuffer without refill.
  void FlushBuffer() { SyncBuffer(false); }

  std::size_t BufferSize() const { return buffer_.size(); }

 protected:
  int64_t GetPosition() const override { return filePos_; }

 private:
  TBufferedFileStream(std::string fileName, TFileMode mode, unsigned rights, std::size_t bufferSize, bool isNew);
  // Writes the window's changes and empties it at the logical position.
  void WriteBack();

  std::vector<char> buffer_;
  int64_t bufStartPos_ = 0;  // the file range the window holds
  int64_t bufEndPos_ = 0;
  int64_t filePos_ = 0;      // the logical position
  bool modified_ = false;
  bool buffered_ = true;
};

}  // namespace quillon
