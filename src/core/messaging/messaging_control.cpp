#include "core/messaging/messaging_control.h"

#include <chrono>
#include <utility>

#include "core/base/main_thread_queue.h"
#include "core/messaging/spin_wait.h"

namespace quillon {

namespace {

thread_local bool exemptThread = false;

// A poster at a closed gate watches the depth before it sleeps, for as long as consumers bring
// it down: running consumers reach the lower mark within a few dozen microseconds, while a
// poster that slept would come back only after a trip through the scheduler, find them asleep
// and pay to wake them. When the depth stops falling for longer than a consumer just woken
// takes to be scheduled on a busy machine, the consumers are not running, and watching would
// only take a core from them.
constexpr auto kStallBeforeSleep = std::chrono::microseconds(40);
constexpr auto kLongestWatch = std::chrono::microseconds(500);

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
// then, so threads that move the counters at once cannot skip a crossing. The counters and the
// flags are all sequentially consistent: a thread that closes the gate and then reads the
// depth, and a thread that counts messages out and then reads the flag, cannot both miss the
// other, so the gate never stays closed over a low depth.

int64_t TMessagingControl::LookAtDepth() noexcept {
  const int64_t taken = taken_.load();
  // Another poster may note an older count over this one: any count noted is still a count
  // the consumers have reached, so the bound stays a bound.
  takenSeen_.store(taken, std::memory_order_relaxed);
  return queued_.load() - taken;
}

void TMessagingControl::Increment() {
  queued_.fetch_add(1);
  if (DepthBound() < limits_.CloseAt) return;
  if (LookAtDepth() < limits_.CloseAt || closed_.load() || forcedOpen_.load()) return;
  std::lock_guard lock(mutex_);
  if (closed_.load() || forcedOpen_.load() || Depth() < limits_.CloseAt) {
    return;
  }
  closed_.store(true);
  if (Depth() <= limits_.OpenAt) Open();
}

void TMessagingControl::Decrement(int32_t count) {
  if (count <= 0) return;
  taken_.fetch_add(count);
  const bool closed = closed_.load();
  const bool forced = forcedOpen_.load();
  if (!closed && !forced) return;
  const int64_t depth = Depth();
  const bool reopen = closed && depth <= limits_.OpenAt;
  const bool rearm = forced && depth < limits_.CloseAt;
  if (!reopen && !rearm) return;
  bool opened = false;
  {
    std::lock_guard lock(mutex_);
    const int64_t now = Depth();
    if (closed_.load() && now <= limits_.OpenAt) {
      MarkOpen();
      opened = true;
    }
    if (now < limits_.CloseAt) forcedOpen_.store(false);
  }
  // Woken after the lock is let go: a poster woken under it would run straight into it and
  // sleep once more until this consumer lets go.
  if (opened) opened_.notify_all();
}

void TMessagingControl::PushbackIfNeeded() {
  if (DepthBound() < limits_.CloseAt || exemptThread) return;
  if (LookAtDepth() < limits_.CloseAt) return;
  // Main-thread dispatchers drain only while that thread pumps: it must never wait here.
  const bool mainThread = isMainThread_ ? isMainThread_() : MainThreadQueue::Instance().IsMainThread();
  if (mainThread) return;
  if (WatchWhileDraining()) return;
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
  if (Depth() < limits_.CloseAt) forcedOpen_.store(false);
  Open();
}

bool TMessagingControl::WatchWhileDraining() const {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto lastFall = start;
  int64_t lowest = Depth();
  for (unsigned round = 1; closed_.load(std::memory_order_acquire); ++round) {
    CpuRelax();
    if (round % 64 != 0) continue;
    const auto now = Clock::now();
    const int64_t depth = Depth();
    if (depth < lowest) {
      lowest = depth;
      lastFall = now;
    } else if (now - lastFall >= kStallBeforeSleep) {
      return false;
    }
    if (now - start >= kLongestWatch) return false;
  }
  return true;
}

void TMessagingControl::MarkOpen() {
  closed_.store(false);
  ++openings_;
}

void TMessagingControl::Open() {
  MarkOpen();
  opened_.notify_all();
}

}  // namespace quillon
