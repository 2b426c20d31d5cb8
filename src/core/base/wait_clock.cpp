/*
 * Provides one stateless clock, shared by its callers, that passes bounded waits to the event.
 */
#include "core/base/wait_clock.h"

#include <algorithm>
#include <cstdint>

#include "core/base/event.h"

namespace quillon {

namespace {

class TSystemWaitClock final : public IWaitClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  bool WaitFor(TEvent& event, std::chrono::milliseconds duration) override {
    // Below INFINITE, which would mean no limit at all.
    const auto ms = std::clamp<int64_t>(duration.count(), 0, int64_t(INFINITE) - 1);
    // A duration of -5 arrives here as 0; any result but wrSignaled answers false.
    return event.WaitFor(uint32_t(ms)) == wrSignaled;
  }
};

}  // namespace

std::shared_ptr<IWaitClock> SystemWaitClock() {
  // Built once, on the first call, even when threads race for it.
  static const auto clock = std::make_shared<TSystemWaitClock>();
  return clock;
}

}  // namespace quillon
