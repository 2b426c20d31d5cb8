// A cancellation flag shared by whoever may cancel an operation and the operation itself: it
// polls the token between steps, or waits on Event() together with its own events.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/base/event.h"

namespace quillon {

class CancellationToken {
 public:
  CancellationToken() = default;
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

 private:
  std::atomic<bool> signalled_{false};
  TEvent event_{true, false};
};

using CancellationTokenPtr = std::shared_ptr<CancellationToken>;

}  // namespace quillon
