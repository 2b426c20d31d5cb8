#include "core/base/event.h"

#include <algorithm>
#include <chrono>

#include "core/base/wake_signal.h"

namespace quillon {

// One thread inside WaitForAny: every event it waits on wakes it through this object.
class EventWaiter {
 public:
  void Notify() noexcept { wake_.Post(); }

  // Answers false when the deadline passed without a notification.
  bool Wait(bool unlimited, std::chrono::steady_clock::time_point deadline) noexcept {
    if (!unlimited) return wake_.WaitUntil(deadline);
    wake_.Wait();
    return true;
  }

 private:
  TWakeSignal wake_;
};

namespace {

std::chrono::steady_clock::time_point DeadlineAfter(uint32_t timeoutMs) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

TEvent::TEvent(bool manualReset, bool initialState)
    : manualReset_(manualReset), signaled_(initialState) {}

void TEvent::SetEvent() {
  // Copied out, to be woken after the lock is let go; there is rarely more than one, and
  // copying that one allocates nothing.
  std::shared_ptr<EventWaiter> waiter;
  std::vector<std::shared_ptr<EventWaiter>> waiters;
  {
    // Plain waiters are woken under the lock: one of them may destroy the event as soon as
    // it sees the signal.
    std::lock_guard lock(mutex_);
    // Already signalled: whoever waits was woken when it became so, or finds it on its next
    // look. Posts to a busy queue set its event again and again; they cost only this lock.
    if (signaled_) return;
    signaled_ = true;
    if (manualReset_) {
      changed_.notify_all();
    } else {
      changed_.notify_one();
    }
    if (waiters_.size() == 1) {
      waiter = waiters_.front();
    } else if (!waiters_.empty()) {
      waiters = waiters_;
    }
  }
  // WaitForAny waiters are woken outside it, so that they do not run into it when they look
  // at the event again.
  if (waiter) waiter->Notify();
  for (const auto& each : waiters) each->Notify();
}

void TEvent::ResetEvent() {
  std::lock_guard lock(mutex_);
  signaled_ = false;
}

bool TEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return signaled_;
}

TWaitResult TEvent::WaitFor(uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  auto signaled = [this] { return signaled_; };
  if (timeoutMs == INFINITE) {
    changed_.wait(lock, signaled);
  } else if (!changed_.wait_until(lock, DeadlineAfter(timeoutMs), signaled)) {
    return wrTimeout;
  }
  if (!manualReset_) signaled_ = false;
  return wrSignaled;
}

bool TEvent::TryConsume() {
  std::lock_guard lock(mutex_);
  if (!signaled_) return false;
  if (!manualReset_) signaled_ = false;
  return true;
}

void TEvent::AddWaiter(const std::shared_ptr<EventWaiter>& waiter) {
  std::lock_guard lock(mutex_);
  waiters_.push_back(waiter);
}

void TEvent::RemoveWaiter(const EventWaiter* waiter) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(waiters_.begin(), waiters_.end(),
                         [waiter](const auto& registered) { return registered.get() == waiter; });
  if (it != waiters_.end()) waiters_.erase(it);
}

TEventWaitSet::TEventWaitSet(std::span<TEvent* const> events)
    : events_(events.begin(), events.end()), waiter_(std::make_shared<EventWaiter>()) {
  // Registering before the first look means a signal that comes between a look and the wait
  // after it still wakes us.
  for (TEvent* event : events_) event->AddWaiter(waiter_);
}

TEventWaitSet::~TEventWaitSet() {
  for (TEvent* event : events_) event->RemoveWaiter(waiter_.get());
}

TWaitResult TEventWaitSet::Wait(uint32_t timeoutMs, std::size_t* index) {
  if (events_.empty()) return wrError;
  const bool unlimited = timeoutMs == INFINITE;
  const auto deadline = unlimited ? std::chrono::steady_clock::time_point{} : DeadlineAfter(timeoutMs);
  for (;;) {
    for (std::size_t i = 0; i < events_.size(); ++i) {
      if (events_[i]->TryConsume()) {
        if (index) *index = i;
        return wrSignaled;
      }
    }
    if (!waiter_->Wait(unlimited, deadline)) return wrTimeout;
  }
}

TWaitResult WaitForAny(std::span<TEvent* const> events, uint32_t timeoutMs, std::size_t* index) {
  if (events.empty()) return wrError;
  return TEventWaitSet(events).Wait(timeoutMs, index);
}

}  // namespace quillon
