#include "libs/http/cancellation_token.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <mutex>
#include <system_error>

#include "core/base/exception.h"

namespace quillon::http {

namespace {

void SignalEvent(int fd) {
  const uint64_t one = 1;
  // The counter only has to become non-zero; a full counter (EAGAIN) is signalled already.
  while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

std::mutex& ClassLock() {
  static std::mutex lock;
  return lock;
}

TCancellationTokenClass& TokenClass() {
  static TCancellationTokenClass tokenClass = [] {
    return std::shared_ptr<TCancellationTokenBase>(std::make_shared<TCancellationToken>());
  };
  return tokenClass;
}

}  // namespace

TCancellationToken::TCancellationToken() {
  event_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (event_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

TCancellationToken::~TCancellationToken() {
  SignalEvent(event_);
  ::close(event_);
}

int TCancellationToken::GetHandle() const { return event_; }

bool TCancellationToken::IsCancelled() const { return cancelled_.load(); }

void TCancellationToken::Cancel() {
  // The flag goes first so that a thread woken by the event sees it set.
  cancelled_.store(true);
  SignalEvent(event_);
}

void TCancellationToken::Reset() {
  uint64_t count;
  while (::read(event_, &count, sizeof count) < 0 && errno == EINTR) {
  }
  cancelled_.store(false);
}

TWaitResult TCancellationToken::WaitFor(uint32_t timeoutMs) const {
  using Clock = std::chrono::steady_clock;
  const bool unlimited = timeoutMs == INFINITE;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int waitMs = -1;
    if (!unlimited) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      waitMs = left <= 0 ? 0 : int(std::min<long long>(left, INT_MAX));
    }
    pollfd fd{event_, POLLIN, 0};
    const int n = ::poll(&fd, 1, waitMs);
    if (n > 0) return (fd.revents & POLLIN) ? TWaitResult::wrSignaled : TWaitResult::wrAbandoned;
    if (n < 0 && errno != EINTR) return TWaitResult::wrError;
    if (n == 0 && !unlimited && Clock::now() >= deadline) return TWaitResult::wrTimeout;
  }
}

TCancellationTokenSource::TCancellationTokenSource(std::shared_ptr<ICancellationTokenManage> token)
    : token_(std::move(token)) {}

void TCancellationTokenSource::Reset() { token_->Reset(); }
void TCancellationTokenSource::Cancel() { token_->Cancel(); }
std::shared_ptr<ICancellationToken> TCancellationTokenSource::Token() const { return token_; }

std::shared_ptr<ICancellationTokenSource> TCancellationTokenSourceFactory::Create() {
  TCancellationTokenClass tokenClass;
  {
    std::lock_guard<std::mutex> guard(ClassLock());
    tokenClass = TokenClass();
  }
  if (!tokenClass) throw Exception("Abstract Error");
  std::shared_ptr<TCancellationTokenBase> token = tokenClass();
  if (!std::dynamic_pointer_cast<ICancellationToken>(token))
    throw Exception("Registered Token class does not implement required interface ICancellationToken");
  auto manage = std::dynamic_pointer_cast<ICancellationTokenManage>(token);
  if (!manage)
    throw Exception("Registered Token class does not implement required interface ICancellationTokenManage");
  return std::make_shared<TCancellationTokenSource>(std::move(manage));
}

void TCancellationTokenSourceFactory::RegisterTokenClass(TCancellationTokenClass tokenClass) {
  std::lock_guard<std::mutex> guard(ClassLock());
  TokenClass() = std::move(tokenClass);
}

}  // namespace quillon::http
