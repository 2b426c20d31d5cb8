// Watching shared state for a moment before sleeping on it. The bus's threads hand work to one
// another every microsecond or so; a sleep and the wake that ends it cost tens of microseconds
// on a busy machine, far more than a short watch.
#pragma once

#include <chrono>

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

}  // namespace quillon
