// A cancellation flag shared by whoever may cancel an operation and the operation itself: it
// polls the token between steps, waits on Event() together with its own events, or polls
// WaitHandle() beside its own descriptors.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/base/event.h"

namespace quillon {

class CancellationToken {
 public:
  CancellationToken() = default;
  ~CancellationToken();
  CancellationToken(const CancellationToken&) = delete;
  CancellationToken& operator=(const CancellationToken&) = delete;

  // The flag is set before the event, so a thread woken by the event sees IsSignalled true.
  void Signal();
  // The event is reset before the flag, so a waiter never sleeps on a signalled token.
  void Clear();
  bool IsSignalled() const noexcept { return signalled_.load(std::memory_order_acquire); }

  // Waits until the token is signalled: wrSignaled, or wrTimeout.
  TWaitResult WaitFor(uint32_t timeoutMs = INFINITE) { return event_.WaitFor(timeoutMs); }

  // A manual-reset event that is signalled while the token is; pass it to WaitForAny beside
  // the events of a wait that must end at once on cancellation.
  TEvent& Event() noexcept { return event_; }

  // A descriptor that polls readable while the token is signalled, for a wait on descriptors
  // (a network transfer's). Made at the first call, as few tokens need one; -1 (errno set)
  // when the system has no descriptor left.
  int WaitHandle();

 private:
  std::atomic<bool> signalled_{false};
  TEvent event_{true, false};
  // Making the descriptor and clearing the token exclude each other, so the descriptor never
  // stays readable on a cleared token.
  std::mutex handleLock_;
  std::atomic<int> handle_{-1};
};

using CancellationTokenPtr = std::shared_ptr<CancellationToken>;

}  // namespace quillon
