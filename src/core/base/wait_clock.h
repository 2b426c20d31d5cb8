// The time source and the sliced waits of actions and file operations that wait, replaceable so
// that tests drive minutes of waiting without sleeping.
#pragma once

#include <chrono>
#include <memory>

namespace quillon {

class TEvent;

class IWaitClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~IWaitClock() = default;
  virtual TimePoint Now() = 0;
  // Waits until the event is signalled or the duration has passed; true when signalled.
  virtual bool WaitFor(TEvent& event, std::chrono::milliseconds duration) = 0;
};

// The steady clock, waiting on the event itself.
std::shared_ptr<IWaitClock> SystemWaitClock();

}  // namespace quillon
