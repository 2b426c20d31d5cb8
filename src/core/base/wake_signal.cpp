#include "core/base/wake_signal.h"

#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

namespace quillon {

TWakeSignal::TWakeSignal() noexcept { ::sem_init(&semaphore_, 0, 0); }

TWakeSignal::~TWakeSignal() { ::sem_destroy(&semaphore_); }

void TWakeSignal::Post() noexcept {
  if (!posted_.exchange(true)) ::sem_post(&semaphore_);
}

void TWakeSignal::Taken() noexcept {
  // Cleared before the sleeper looks again (both sequentially consistent): a change that the
  // look misses comes with a post of its own.
  posted_.store(false);
}

void TWakeSignal::Wait() noexcept {
  while (::sem_wait(&semaphore_) != 0) {
    // Only a signal handler interrupts the sleep.
  }
  Taken();
}

bool TWakeSignal::WaitUntil(std::chrono::steady_clock::time_point deadline) noexcept {
  // The steady clock is the monotonic clock.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
  const timespec until{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  for (;;) {
    if (::sem_clockwait(&semaphore_, CLOCK_MONOTONIC, &until) == 0) break;
    if (errno != EINTR) return false;
  }
  Taken();
  return true;
}

void TWakeSignal::SharpenDeadlinesOfThisThread() noexcept { ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0); }

}  // namespace quillon
