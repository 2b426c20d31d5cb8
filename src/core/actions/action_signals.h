// What a running action is woken with and waits on: its pause and terminate events and the
// count of requests whose message is not logged yet. Made on first use, so the thousands of
// actions of a project that never pause or get a request carry none of it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/base/event.h"

namespace quillon {

struct TActionSignals {
  TEvent pause{false, false};
  TEvent terminate{false, false};
  std::mutex requestsLock;
  std::condition_variable requestsLogged;
  int32_t requestsPending = 0;  // guarded by requestsLock
};

// Owns the signals once made. Any thread may make them: the first to publish wins, so every
// thread sees the same events, which live as long as their owner.
class TActionSignalsSlot {
 public:
  TActionSignalsSlot() = default;
  TActionSignalsSlot(const TActionSignalsSlot&) = delete;
  TActionSignalsSlot& operator=(const TActionSignalsSlot&) = delete;
  ~TActionSignalsSlot() { delete made_.load(std::memory_order_acquire); }

  TActionSignals& Get() {
    if (TActionSignals* made = IfMade()) return *made;
    auto fresh = std::make_unique<TActionSignals>();
    TActionSignals* expected = nullptr;
    if (made_.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire))
      return *fresh.release();
    return *expected;
  }
  // Null until Get first ran.
  TActionSignals* IfMade() const { return made_.load(std::memory_order_acquire); }

 private:
  std::atomic<TActionSignals*> made_{nullptr};
};

}  // namespace quillon
