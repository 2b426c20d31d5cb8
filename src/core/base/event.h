// A waitable event (manual- or auto-reset) in place of the platform's event objects; several
// events can be waited on together with WaitForAny, so a wait can also end on cancellation.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace quillon {

// A time-out without limit, in milliseconds.
inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

class EventWaiter;

class TEvent {
 public:
  // A manual-reset event stays signalled until ResetEvent and releases every waiter; an
  // auto-reset event releases one waiter and resets itself in doing so.
  explicit TEvent(bool manualReset = true, bool initialState = false);
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // Waits until the event is signalled (consuming it when auto-reset) or the time-out passes.
  TWaitResult WaitFor(uint32_t timeoutMs = INFINITE);

  bool ManualReset() const noexcept { return manualReset_; }
  // Whether the event is signalled now, without consuming it.
  bool IsSet() const;

 private:
  friend class TEventWaitSet;

  // Consumes the signal when there is one; answers whether there was.
  bool TryConsume();
  void AddWaiter(const std::shared_ptr<EventWaiter>& waiter);
  void RemoveWaiter(const EventWaiter* waiter);

  const bool manualReset_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool signaled_;
  // Threads inside WaitForAny on this event. Shared, so that SetEvent can wake them after
  // letting go of the lock, even when a waiter has left meanwhile.
  std::vector<std::shared_ptr<EventWaiter>> waiters_;
};

// Waits on the same events again and again, for one thread at a time: it registers with them
// once, so a loop that waits pays for no registration and no allocation each time round.
class TEventWaitSet {
 public:
  // The events must outlive the set.
  explicit TEventWaitSet(std::span<TEvent* const> events);
  ~TEventWaitSet();
  TEventWaitSet(const TEventWaitSet&) = delete;
  TEventWaitSet& operator=(const TEventWaitSet&) = delete;

  // As WaitForAny.
  TWaitResult Wait(uint32_t timeoutMs, std::size_t* index = nullptr);

 private:
  const std::vector<TEvent*> events_;
  const std::shared_ptr<EventWaiter> waiter_;
};

// Waits until one of the events is signalled and answers wrSignaled with its position in
// *index; when several are, the first in the list wins. Only the reported event is consumed.
// Answers wrTimeout when the time-out passes first and wrError for an empty list.
TWaitResult WaitForAny(std::span<TEvent* const> events, uint32_t timeoutMs,
                       std::size_t* index = nullptr);

}  // namespace quillon
