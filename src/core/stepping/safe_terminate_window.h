// The window in which another thread may terminate the action a run thread is executing. The
// run thread opens it before the action's scripts and execution and closes it after; closing
// waits for a terminate in progress, so an action is never terminated once its step moved on.
// Opening and closing cost one store and one exchange, as a run opens it at every step.
#pragma once

#include <atomic>
#include <cstdint>

namespace quillon {

class TSafeTerminateWindow {
 public:
  // Only the run thread opens and closes the window; a terminate only moves it from open to
  // terminating and back. So a closed window stays closed until the run thread opens it.
  void Open() {
    uint8_t state = state_.load(std::memory_order_acquire);
    while (state == kTerminating) {
      state_.wait(kTerminating, std::memory_order_acquire);
      state = state_.load(std::memory_order_acquire);
    }
    if (state == kClosed) state_.store(kOpen, std::memory_order_release);
  }
  void Close() {
    if (state_.load(std::memory_order_acquire) == kClosed) return;
    uint8_t expected = kOpen;
    while (!state_.compare_exchange_weak(expected, kClosed, std::memory_order_acq_rel, std::memory_order_acquire)) {
      if (expected == kClosed) return;
      if (expected == kTerminating) state_.wait(kTerminating, std::memory_order_acquire);
      expected = kOpen;
    }
  }
  // Runs terminate while the window is open and keeps it from closing meanwhile. Nothing
  // runs (false) when it is closed or another terminate holds it: the request is late or
  // already under way.
  template <class Terminate>
  bool TryWhileOpen(Terminate&& terminate) {
    uint8_t expected = kOpen;
    if (!state_.compare_exchange_strong(expected, kTerminating, std::memory_order_acq_rel,
                                        std::memory_order_relaxed)) {
      return false;
    }
    struct Reopen {
      std::atomic<uint8_t>& state;
      ~Reopen() {
        state.store(kOpen, std::memory_order_release);
        state.notify_all();
      }
    } reopen{state_};
    terminate();
    return true;
  }

 private:
  static constexpr uint8_t kClosed = 0;
  static constexpr uint8_t kOpen = 1;
  static constexpr uint8_t kTerminating = 2;  // a terminate runs; closing waits for it
  std::atomic<uint8_t> state_{kClosed};
};

}  // namespace quillon
