#include "core/base/event.h"

#include <algorithm>
#include <chrono>

namespace quillon {

// One thread inside WaitForAny: every event it waits on wakes it through this object.
class EventWaiter {
 public:
  // Notifying after our own lock is released spares the woken thread a collision on it.
  void Notify() {
    {
      std::lock_guard lock(mutex_);
      notified_ = true;
    }
    wake_.notify_one();
  }

  // Answers false when the deadline passed without a notification.
  bool Wait(bool unlimited, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    auto notified = [this] { return notified_; };
    if (unlimited) {
      wake_.wait(lock, notified);
    } else if (!wake_.wait_until(lock, deadline, notified)) {
      return false;
    }
    notified_ = false;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool notified_ = false;
};

namespace {

std::chrono::steady_clock::time_point DeadlineAfter(uint32_t timeoutMs) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

TEvent::TEvent(bool manualReset, bool initialState)
    : manualReset_(manualReset), signaled_(initialState) {}

void TEvent::SetEvent() {
  std::vector<std::shared_ptr<EventWaiter>> waiters;
  {
    // Plain waiters are woken under the lock: one of them may destroy the event as soon as
    // it sees the signal.
    std::lock_guard lock(mutex_);
    signaled_ = true;
    if (manualReset_) {
      changed_.notify_all();
    } else {
      changed_.notify_one();
    }
    if (!waiters_.empty()) waiters = waiters_;
  }
  // WaitForAny waiters are woken outside it, so that they do not run into it when they look
  // at the event again.
  for (const auto& waiter : waiters) waiter->Notify();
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

TWaitResult WaitForAny(std::span<TEvent* const> events, uint32_t timeoutMs, std::size_t* index) {
  if (events.empty()) return wrError;
  const bool unlimited = timeoutMs == INFINITE;
  const auto deadline = unlimited ? std::chrono::steady_clock::time_point{} : DeadlineAfter(timeoutMs);

  // Registering before the first look means a signal that comes between the look and the
  // wait still wakes us.
  auto waiter = std::make_shared<EventWaiter>();
  for (TEvent* event : events) event->AddWaiter(waiter);
  struct Unregister {
    std::span<TEvent* const> events;
    const EventWaiter* waiter;
    ~Unregister() {
      for (TEvent* event : events) event->RemoveWaiter(waiter);
    }
  } unregister{events, waiter.get()};

  for (;;) {
    for (std::size_t i = 0; i < events.size(); ++i) {
      if (events[i]->TryConsume()) {
        if (index) *index = i;
        return wrSignaled;
      }
    }
    if (!waiter->Wait(unlimited, deadline)) return wrTimeout;
  }
}

}  // namespace quillon
