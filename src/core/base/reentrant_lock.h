// A re-entrant lock in 16 bytes, for the monitor every shared object carries: a project holds
// two objects per action by the hundred thousand, and a std::recursive_mutex takes 40 bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace quillon {

// Locked again by the thread that holds it, it only counts; another thread sleeps on the lock's
// word until it is let go, and is woken only when one sleeps.
class TReentrantLock {
 public:
  TReentrantLock() = default;
  TReentrantLock(const TReentrantLock&) = delete;
  TReentrantLock& operator=(const TReentrantLock&) = delete;

  void lock();
  bool try_lock();
  void unlock();

 private:
  enum : uint32_t { kFree = 0, kHeld = 1, kHeldWithSleepers = 2 };

  std::atomic<uint32_t> state_{kFree};
  uint32_t depth_ = 0;  // only the holder reads or writes it
  // Read by every thread that asks, written only by the holder: a thread finds its own ID
  // there only when it stored it itself.
  std::atomic<std::thread::id> owner_{};
};

}  // namespace quillon
