#include "platform/os_pipe.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>

#include <string>
#include <system_error>

#include "core/base/exception.h"

namespace quillon {

namespace {

// Keeps SIGPIPE away from the calling thread while it writes: the signal a broken pipe raises
// is held back and consumed, so the write reports EPIPE instead.
class TSigPipeBlock {
 public:
  TSigPipeBlock() {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &old_);
  }
  ~TSigPipeBlock() {
    if (raised_ && !wasPending_) {
      sigset_t pipeOnly;
      sigemptyset(&pipeOnly);
      sigaddset(&pipeOnly, SIGPIPE);
      const timespec none{0, 0};
      while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  void NoteRaised() { raised_ = true; }

 private:
  sigset_t old_;
  bool wasPending_ = false;
  bool raised_ = false;
};

}  // namespace

bool OsCreatePipe(int& readFd, int& writeFd, int& error) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = errno;
    return false;
  }
  readFd = fds[0];
  writeFd = fds[1];
  return true;
}

void OsCloseFd(int& fd) {
  if (fd >= 0) {
    close(fd);  // no retry on EINTR: Linux has already released the descriptor
    fd = -1;
  }
}

bool OsSetNonBlocking(int fd, bool nonBlocking) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return wanted == flags || fcntl(fd, F_SETFL, wanted) == 0;
}

int OsBytesAvailable(int fd, int& error) {
  int count = 0;
  if (ioctl(fd, FIONREAD, &count) != 0) {
    error = errno;
    return -1;
  }
  return count;
}

ssize_t OsRead(int fd, void* buffer, std::size_t length, int& error) {
  for (;;) {
    const ssize_t got = read(fd, buffer, length);
    if (got >= 0) return got;
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
  }
}

ssize_t OsWriteAll(int fd, const void* data, std::size_t length, int& error, int wakeFd) {
  TSigPipeBlock guard;
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t put = write(fd, bytes + done, length - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
      const nfds_t count = wakeFd >= 0 ? 2 : 1;
      if (poll(fds, count, -1) < 0 && errno != EINTR) {
        error = errno;
        return static_cast<ssize_t>(done);
      }
      if (count == 2 && (fds[1].revents & POLLIN) != 0) {
        error = ECANCELED;
        return static_cast<ssize_t>(done);
      }
      continue;
    }
    error = put < 0 ? errno : EIO;
    if (error == EPIPE) guard.NoteRaised();
    return static_cast<ssize_t>(done);
  }
  return static_cast<ssize_t>(done);
}

bool OsWaitReadable(int fd, int wakeFd) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const nfds_t count = wakeFd >= 0 ? 2 : 1;
    if (poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      return true;  // let the read report the failure
    }
    if (fds[0].revents != 0) return true;
    if (count == 2 && fds[1].revents != 0) return false;
  }
}

TOsWakeup::TOsWakeup() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) throw Exception("Could not create a wake-up event: " + std::system_category().message(errno));
}

TOsWakeup::~TOsWakeup() { OsCloseFd(fd_); }

void TOsWakeup::Signal() {
  const uint64_t one = 1;
  while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void TOsWakeup::Clear() {
  uint64_t value;
  while (read(fd_, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

}  // namespace quillon
