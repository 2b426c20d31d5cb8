// Anonymous pipes for talking to child processes, as file descriptors: both ends are made
// close-on-exec, so a pipe reaches only the child it is handed to, and a write to a pipe whose
// reader is gone reports an error instead of ending the whole program with SIGPIPE.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace quillon {

// Makes a pipe; answers false with errno's value in error.
bool OsCreatePipe(int& readFd, int& writeFd, int& error);
// Closes fd when it is open (>= 0) and sets it to -1.
void OsCloseFd(int& fd);
// Switches a descriptor between blocking and non-blocking reads and writes.
bool OsSetNonBlocking(int fd, bool nonBlocking);

// Bytes waiting to be read; -1 with errno's value in error.
int OsBytesAvailable(int fd, int& error);

// One read, retried when a signal interrupts it: the byte count, 0 at the end of the data,
// -1 with error set (EAGAIN when a non-blocking descriptor has nothing yet).
ssize_t OsRead(int fd, void* buffer, std::size_t length, int& error);

// Writes all bytes, waiting while the pipe is full. Answers the bytes written, which is less
// than length only with error set (EPIPE when the reader has gone). When wakeFd is given and
// becomes readable while the write waits, the write stops early with error ECANCELED.
ssize_t OsWriteAll(int fd, const void* data, std::size_t length, int& error, int wakeFd = -1);

// Blocks without a time limit until fd can be read (data, end of data or an error) or wakeFd
// becomes readable: true for fd, false for the wake-up.
bool OsWaitReadable(int fd, int wakeFd);

// A wake-up that another thread can wait for beside a pipe (an eventfd). Signal is safe from
// any thread; the signal stays until Clear.
class TOsWakeup {
 public:
  TOsWakeup();
  ~TOsWakeup();
  TOsWakeup(const TOsWakeup&) = delete;
  TOsWakeup& operator=(const TOsWakeup&) = delete;

  void Signal();
  void Clear();
  int Fd() const noexcept { return fd_; }

 private:
  int fd_;
};

}  // namespace quillon
