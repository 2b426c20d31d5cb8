// Wakes one thread that sleeps until there is something to look at: posts that come while it is
// awake merge into one, and the woken thread takes no lock back on its way out.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <chrono>

namespace quillon {

class TWakeSignal {
 public:
  TWakeSignal() noexcept;
  ~TWakeSignal();
  TWakeSignal(const TWakeSignal&) = delete;
  TWakeSignal& operator=(const TWakeSignal&) = delete;

  // Wakes the sleeper, or the next sleep at once when nobody sleeps. A system call only when
  // a thread sleeps and no post waits for it yet.
  void Post() noexcept;
  // Sleep until a post; a post may be older than what the sleeper looked at last, so it looks
  // again after every wake. WaitUntil answers false when the deadline passed first.
  void Wait() noexcept;
  bool WaitUntil(std::chrono::steady_clock::time_point deadline) noexcept;
  // The calling thread's timed waits end within a microsecond or so of their deadline instead
  // of the system's default slack of tens of microseconds: for a thread whose waits are short.
  static void SharpenDeadlinesOfThisThread() noexcept;

 private:
  void Taken() noexcept;

  sem_t semaphore_;
  std::atomic<bool> posted_{false};
};

}  // namespace quillon
