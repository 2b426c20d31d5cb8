#include "core/base/reentrant_lock.h"

namespace quillon {

void TReentrantLock::lock() {
  const std::thread::id self = std::this_thread::get_id();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  uint32_t expected = kFree;
  if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
    // Marked as slept on before sleeping, so the holder's unlock knows to wake someone; a
    // thread that takes the lock this way keeps the mark, which at worst costs one needless wake.
    while (state_.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
      state_.wait(kHeldWithSleepers, std::memory_order_relaxed);
  }
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
}

bool TReentrantLock::try_lock() {
  const std::thread::id self = std::this_thread::get_id();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return true;
  }
  uint32_t expected = kFree;
  if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
    return false;
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
  return true;
}

void TReentrantLock::unlock() {
  if (--depth_ > 0) return;
  owner_.store(std::thread::id(), std::memory_order_relaxed);
  if (state_.exchange(kFree, std::memory_order_release) == kHeldWithSleepers) state_.notify_one();
}

}  // namespace quillon
