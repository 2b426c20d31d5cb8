/*
 * Wraps the two descriptors of a pipe and turns the results of the system calls into byte counts,
 * with the error code kept beside them. A call that reaches the system records its error, or 0 on
 * success, while one refused for a missing end or a bad length leaves the last error as it was.
 */
#include "core/process/pipe.h"

#include <cerrno>
#include <system_error>

#include "core/utils/os_error.h"
#include "platform/os_pipe.h"

namespace quillon {

TKWPipe::TKWPipe(int readHandle, int writeHandle) : readHandle_(readHandle), writeHandle_(writeHandle) {}

TKWPipe::~TKWPipe() {
  CloseRead();
  CloseWrite();
}

std::unique_ptr<TKWPipe> TKWPipe::Create() {
  int readHandle = -1;
  int writeHandle = -1;
  int error = 0;
  if (!OsCreatePipe(readHandle, writeHandle, error)) {
    EOSError failure(error);
    failure.SetMessage("Could not create pipe handles for redirect : " + std::system_category().message(error));
    throw failure;
  }
  return std::make_unique<TKWPipe>(readHandle, writeHandle);
}

void TKWPipe::CloseRead() { OsCloseFd(readHandle_); }

void TKWPipe::CloseWrite() { OsCloseFd(writeHandle_); }

uint32_t TKWPipe::BytesAvailable() {
  if (!CanRead()) return 0;
  int error = 0;
  const int count = OsBytesAvailable(readHandle_, error);
  // Both a failure and an empty pipe return 0; LastError tells them apart, being 0 for the empty
  // pipe.
  if (count < 0) {
    lastError_ = static_cast<uint32_t>(error);
    return 0;
  }
  lastError_ = 0;
  lastBytes_ = static_cast<uint32_t>(count);
  return static_cast<uint32_t>(count);
}

int TKWPipe::ReadBuffer(void* buffer, int length) {
  // A zero length is refused, so a result of 0 can only mean the end of the data.
  if (!CanRead() || length <= 0) return -1;
  int error = 0;
  const ssize_t got = OsRead(readHandle_, buffer, static_cast<std::size_t>(length), error);
  if (got < 0) {
    lastError_ = static_cast<uint32_t>(error);
    return -1;
  }
  lastError_ = 0;
  return static_cast<int>(got);
}

int TKWPipe::WriteBuffer(const void* buffer, int length, int wakeHandle) {
  if (!CanWrite() || length < 0) return -1;
  int error = 0;
  const ssize_t put = OsWriteAll(writeHandle_, buffer, static_cast<std::size_t>(length), error, wakeHandle);
  // A short count is a failure too: 4 of 10 bytes written returns -1, and the caller does not
  // learn how many went out.
  if (put < length) {
    lastError_ = static_cast<uint32_t>(error);
    return -1;
  }
  lastError_ = 0;
  return static_cast<int>(put);
}

int TKWPipe::WriteString(std::string_view text, int wakeHandle) {
  return WriteBuffer(text.data(), static_cast<int>(text.size()), wakeHandle);
}

bool TKWPipe::WaitReadable(int wakeHandle) { return CanRead() && OsWaitReadable(readHandle_, wakeHandle); }

}  // namespace quillon
