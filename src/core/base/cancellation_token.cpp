#include "core/base/cancellation_token.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace quillon {

namespace {

void SignalHandle(int fd) {
  const uint64_t one = 1;
  // The counter only has to become non-zero; a full counter (EAGAIN) is signalled already.
  while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void DrainHandle(int fd) {
  uint64_t count;
  while (::read(fd, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

}  // namespace

CancellationToken::~CancellationToken() {
  const int fd = handle_.load();
  if (fd < 0) return;
  // Anyone still polling the descriptor wakes before it goes.
  SignalHandle(fd);
  ::close(fd);
}

void CancellationToken::Signal() {
  // Sequentially consistent with WaitHandle's store and load: of a Signal and a first
  // WaitHandle running at once, at least one sees the other and signals the descriptor.
  signalled_.store(true);
  event_.SetEvent();
  if (const int fd = handle_.load(); fd >= 0) SignalHandle(fd);
}

void CancellationToken::Clear() {
  std::lock_guard lock(handleLock_);
  event_.ResetEvent();
  if (const int fd = handle_.load(std::memory_order_acquire); fd >= 0) DrainHandle(fd);
  signalled_.store(false, std::memory_order_release);
}

int CancellationToken::WaitHandle() {
  if (const int fd = handle_.load(std::memory_order_acquire); fd >= 0) return fd;
  std::lock_guard lock(handleLock_);
  int fd = handle_.load(std::memory_order_acquire);
  if (fd >= 0) return fd;
  fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return -1;
  handle_.store(fd);
  // A Signal that came before the descriptor existed did not reach it.
  if (signalled_.load()) SignalHandle(fd);
  return fd;
}

}  // namespace quillon
