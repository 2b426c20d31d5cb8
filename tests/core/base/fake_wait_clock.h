// A wait clock for tests: time moves only by the waits the action makes, each wait is
// recorded, and in blocking mode a wait really blocks until the action is stopped or
// terminated from another thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/base/wait_clock.h"
#include "core/base/event.h"

namespace quillon {

class TFakeWaitClock : public IWaitClock {
 public:
  TimePoint Now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  bool WaitFor(TEvent& event, std::chrono::milliseconds duration) override {
    bool blocking = false;
    {
      std::lock_guard lock(mutex_);
      slices_.push_back(duration);
      blocking = blocking_;
    }
    changed_.notify_all();
    if (blocking) {
      // Long enough for any loaded machine; a stop or terminate request sets the event.
      const bool signalled = event.WaitFor(30'000) == wrSignaled;
      std::lock_guard lock(mutex_);
      signalledWaits_ += signalled;
      return signalled;
    }
    if (event.IsSet()) return true;
    Advance(duration);
    return false;
  }

  void Advance(std::chrono::milliseconds duration) {
    std::lock_guard lock(mutex_);
    now_ += duration;
  }
  int64_t Seconds() {
    std::lock_guard lock(mutex_);
    return std::chrono::duration_cast<std::chrono::seconds>(now_ - TimePoint()).count();
  }
  void SetBlocking(bool value) {
    std::lock_guard lock(mutex_);
    blocking_ = value;
  }
  // The lengths of the waits so far, in whole seconds.
  std::vector<int64_t> SliceSeconds() {
    std::lock_guard lock(mutex_);
    std::vector<int64_t> out;
    for (auto slice : slices_) out.push_back(std::chrono::duration_cast<std::chrono::seconds>(slice).count());
    return out;
  }
  std::vector<int64_t> SliceMilliseconds() {
    std::lock_guard lock(mutex_);
    std::vector<int64_t> out;
    for (auto slice : slices_) out.push_back(slice.count());
    return out;
  }
  int SignalledWaits() {
    std::lock_guard lock(mutex_);
    return signalledWaits_;
  }
  // Waits until `count` waits have begun; false on time-out.
  bool WaitForSlices(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return slices_.size() >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  TimePoint now_{};
  bool blocking_ = false;
  std::vector<std::chrono::milliseconds> slices_;
  int signalledWaits_ = 0;
};

}  // namespace quillon
