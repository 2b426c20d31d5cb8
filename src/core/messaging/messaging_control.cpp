#include "core/messaging/messaging_control.h"

#include <chrono>
#include <utility>

#include "core/base/main_thread_queue.h"

namespace quillon {

namespace {
thread_local bool exemptThread = false;
}  // namespace

void TMessagingControl::ExemptCurrentThread() noexcept { exemptThread = true; }

TMessagingControl::TMessagingControl(TMessagingLimits limits, MainThreadTest isMainThread)
    : limits_(limits), isMainThread_(std::move(isMainThread)) {}

const std::shared_ptr<TMessagingControl>& TMessagingControl::Global() {
  // Never destroyed: dispatcher threads may still count down while the process ends.
  static const auto* const control =
      new std::shared_ptr<TMessagingControl>(std::make_shared<TMessagingControl>());
  return *control;
}

// The gate's state changes only under mutex_ and is decided there from the depth as it is
// then, so threads that move the counter at once cannot skip a crossing. The counter and the
// flag are both sequentially consistent: a thread that closes the gate and then reads the
// depth, and a thread that lowers the depth and then reads the flag, cannot both miss the
// other, so the gate never stays closed over a low depth.

void TMessagingControl::Increment() {
  const int32_t depth = depth_.fetch_add(1) + 1;
  if (depth < limits_.CloseAt || closed_.load() || forcedOpen_.load()) {
    return;
  }
  std::lock_guard lock(mutex_);
  if (closed_.load() || forcedOpen_.load() || depth_.load() < limits_.CloseAt) {
    return;
  }
  closed_.store(true);
  if (depth_.load() <= limits_.OpenAt) Open();
}

void TMessagingControl::Decrement(int32_t count) {
  if (count <= 0) return;
  const int32_t depth = depth_.fetch_sub(count) - count;
  const bool reopen = depth <= limits_.OpenAt && closed_.load();
  const bool rearm = depth < limits_.CloseAt && forcedOpen_.load();
  if (!reopen && !rearm) return;
  std::lock_guard lock(mutex_);
  const int32_t now = depth_.load();
  if (closed_.load() && now <= limits_.OpenAt) Open();
  if (now < limits_.CloseAt) forcedOpen_.store(false);
}

void TMessagingControl::PushbackIfNeeded() {
  if (depth_.load(std::memory_order_relaxed) < limits_.CloseAt || exemptThread) return;
  // Main-thread dispatchers drain only while that thread pumps: it must never wait here.
  const bool mainThread = isMainThread_ ? isMainThread_() : MainThreadQueue::Instance().IsMainThread();
  if (mainThread) return;
  std::unique_lock lock(mutex_);
  if (!closed_.load()) return;
  const uint64_t opening = openings_;
  const bool opened = opened_.wait_for(lock, std::chrono::milliseconds(limits_.WaitMs),
                                       [&] { return openings_ != opening; });
  if (opened) return;
  // Consumers made no progress for the whole wait: let every poster through.
  // It stays open until the depth has fallen below CloseAt: were it to close again at once,
  // each poster would wait the whole time-out once more.
  forcedOpen_.store(true);
  if (depth_.load() < limits_.CloseAt) forcedOpen_.store(false);
  Open();
}

void TMessagingControl::Open() {
  closed_.store(false);
  ++openings_;
  opened_.notify_all();
}

}  // namespace quillon
