// Watching shared state for a moment before sleeping on it. The bus's threads hand work to one
// another every microsecond or so; a sleep and the wake that ends it cost tens of microseconds
// on a busy machine, far more than a short watch.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace quillon {

// Eases a watching loop on the core it runs on and on the one that writes what it watches.
inline void CpuRelax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Calls ready until it answers true (true) or limit has passed (false).
template <class Ready>
bool WatchFor(std::chrono::microseconds limit, Ready&& ready) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (unsigned round = 1;; ++round) {
    if (ready()) return true;
    CpuRelax();
    // The clock costs more than a look: read it once in a while.
    if (round % 64 == 0 && std::chrono::steady_clock::now() >= until) return false;
  }
}

// A lock for a hold of a few dozen instructions, taken with one exchange on a line that stays
// with its usual holder. A thread that finds it taken gives its core away now and then, in case
// the holder waits for one.
class TSpinLock {
 public:
  void lock() noexcept {
    while (taken_.exchange(true, std::memory_order_acquire)) {
      for (unsigned round = 1; taken_.load(std::memory_order_relaxed); ++round) {
        if (round % 64 == 0) {
          std::this_thread::yield();
        } else {
          CpuRelax();
        }
      }
    }
  }
  void unlock() noexcept { taken_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> taken_{false};
};

}  // namespace quillon
