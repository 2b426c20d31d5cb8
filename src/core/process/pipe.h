// One anonymous pipe between the engine and a child process: the two ends as descriptors,
// closed when the pipe is freed, with the reads and writes the pipe threads use.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quillon {

class TKWPipe {
 public:
  // Wraps existing ends (-1 for an end that is not there); the pipe owns them.
  TKWPipe(int readHandle, int writeHandle);
  ~TKWPipe();
  TKWPipe(const TKWPipe&) = delete;
  TKWPipe& operator=(const TKWPipe&) = delete;

  // A new pipe, both ends close-on-exec. Raises EOSError "Could not create pipe handles for
  // redirect : <the system's message>".
  static std::unique_ptr<TKWPipe> Create();

  bool CanRead() const noexcept { return readHandle_ >= 0; }
  bool CanWrite() const noexcept { return writeHandle_ >= 0; }
  int ReadHandle() const noexcept { return readHandle_; }
  int WriteHandle() const noexcept { return writeHandle_; }
  void CloseRead();
  void CloseWrite();

  // The bytes waiting; 0 without a read end or when the question fails (error recorded).
  uint32_t BytesAvailable();
  // Bytes read; 0 at the end of the data; -1 when the read fails or, on a non-blocking read
  // end, nothing is there yet (LastError tells which: EAGAIN for the latter).
  int ReadBuffer(void* buffer, int length);
  // -1 without a write end or when the write fails (error recorded: EPIPE once the child has
  // closed its end); otherwise the bytes written, which is all of them. wakeHandle, when
  // given, ends a write that waits on a full pipe (ECANCELED).
  int WriteBuffer(const void* buffer, int length, int wakeHandle = -1);
  int WriteString(std::string_view text, int wakeHandle = -1);
  // Blocks until the read end has data or its end, or wakeHandle is signalled: true for the
  // pipe. Never spins.
  bool WaitReadable(int wakeHandle);

  // Per pipe, not per thread: the owner may ask while a pipe thread reads or writes.
  uint32_t LastError() const noexcept { return lastError_.load(std::memory_order_relaxed); }
  uint32_t LastBytes() const noexcept { return lastBytes_.load(std::memory_order_relaxed); }

 private:
  int readHandle_;
  int writeHandle_;
  std::atomic<uint32_t> lastError_{0};
  std::atomic<uint32_t> lastBytes_{0};
};

}  // namespace quillon
