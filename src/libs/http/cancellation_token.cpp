/*
 * Connects a cancelling side with a waiting side through one shared token. TCancellationToken
 * passes each call on to the engine's token, and a source forwards Cancel and Reset to the token
 * that Token hands out. The factory makes the token with the registered creator, checks its
 * interfaces and wraps it in a source.
 */
#include "libs/http/cancellation_token.h"

#include <cerrno>
#include <mutex>
#include <system_error>

#include "core/base/exception.h"

namespace quillon::http {

namespace {

std::mutex& ClassLock() {
  static std::mutex lock;
  return lock;
}

// Built on first use, so a class can be registered even while other static objects are still being
// set up.
TCancellationTokenClass& TokenClass() {
  static TCancellationTokenClass tokenClass = [] {
    return std::shared_ptr<TCancellationTokenBase>(std::make_shared<TCancellationToken>());
  };
  return tokenClass;
}

}  // namespace

TCancellationToken::TCancellationToken() : token_(std::make_shared<CancellationToken>()) {
  // The descriptor is made at once, so a token that cannot offer one fails where it is made.
  if (token_->WaitHandle() < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

int TCancellationToken::GetHandle() const { return token_->WaitHandle(); }

bool TCancellationToken::IsCancelled() const { return token_->IsSignalled(); }

void TCancellationToken::Cancel() { token_->Signal(); }

void TCancellationToken::Reset() { token_->Clear(); }

TWaitResult TCancellationToken::WaitFor(uint32_t timeoutMs) const { return token_->WaitFor(timeoutMs); }

TCancellationTokenSource::TCancellationTokenSource(std::shared_ptr<ICancellationTokenManage> token)
    : token_(std::move(token)) {}

void TCancellationTokenSource::Reset() { token_->Reset(); }
void TCancellationTokenSource::Cancel() { token_->Cancel(); }
// Hands out the same token each time, so Cancel and Reset on the source reach everyone who holds
// it.
std::shared_ptr<ICancellationToken> TCancellationTokenSource::Token() const { return token_; }

std::shared_ptr<ICancellationTokenSource> TCancellationTokenSourceFactory::Create() {
  TCancellationTokenClass tokenClass;
  {
    std::lock_guard<std::mutex> guard(ClassLock());
    // Copied under the lock but called after its release, so a creator that itself registers a
    // class does not block on the same mutex.
    tokenClass = TokenClass();
  }
  if (!tokenClass) throw Exception("Abstract Error");
  std::shared_ptr<TCancellationTokenBase> token = tokenClass();
  // A creator that returns null also ends here, since the cast of a null pointer is null.
  if (!std::dynamic_pointer_cast<ICancellationToken>(token))
    throw Exception("Registered Token class does not implement required interface ICancellationToken");
  auto manage = std::dynamic_pointer_cast<ICancellationTokenManage>(token);
  if (!manage)
    throw Exception("Registered Token class does not implement required interface ICancellationTokenManage");
  return std::make_shared<TCancellationTokenSource>(std::move(manage));
}

// Affects later Create calls only; existing sources keep their tokens.
void TCancellationTokenSourceFactory::RegisterTokenClass(TCancellationTokenClass tokenClass) {
  std::lock_guard<std::mutex> guard(ClassLock());
  TokenClass() = std::move(tokenClass);
}

}  // namespace quillon::http
