// Back-pressure for the message bus: counts the messages queued in all dispatchers and holds
// posting threads at a gate while consumers fall behind, so a burst cannot flood memory.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace quillon {

struct TMessagingLimits {
  int32_t CloseAt = 100;    // the gate closes when the depth reaches this or more
  int32_t OpenAt = 50;      // and opens again when it falls to this or fewer
  uint32_t WaitMs = 600000; // a poster waits at most this long, then opens the gate for all
};

class TMessagingControl {
 public:
  using MainThreadTest = std::function<bool()>;

  // isMainThread answers whether the calling thread must never wait (the thread that pumps
  // main-thread dispatchers); by default the main-thread queue's thread.
  explicit TMessagingControl(TMessagingLimits limits = {}, MainThreadTest isMainThread = {});
  TMessagingControl(const TMessagingControl&) = delete;
  TMessagingControl& operator=(const TMessagingControl&) = delete;

  // The control of the whole process: every channel and dispatcher that is not given another.
  static const std::shared_ptr<TMessagingControl>& Global();

  // One message queued in some dispatcher.
  void Increment();
  // Messages taken out of a queue, delivered or released undelivered.
  void Decrement(int32_t count = 1);
  // Called before a message is handed to dispatchers: while the gate is closed, a thread
  // other than the main thread waits until it opens or the wait times out.
  void PushbackIfNeeded();
  // The calling thread never waits at any gate from now on: dispatcher threads, whose
  // handlers may post while their own queue holds the depth up.
  static void ExemptCurrentThread() noexcept;

  int32_t GetGlobalQueueDepth() const noexcept { return static_cast<int32_t>(Depth()); }
  // For a poster: whether the depth has reached mark. Looks at the consumers' count only when
  // the poster's own bound on the depth has reached it.
  bool DepthReaches(int64_t mark) noexcept { return DepthBound() >= mark && LookAtDepth() >= mark; }
  bool IsGateOpen() const noexcept { return !closed_.load(std::memory_order_acquire); }
  const TMessagingLimits& Limits() const noexcept { return limits_; }

 private:
  // Waits without sleeping while consumers drain; true when the gate opened meanwhile.
  bool WatchWhileDraining() const;
  void Open();  // under mutex_
  void MarkOpen();  // under mutex_: Open without waking the posters that wait

  // The depth: messages counted in and not yet counted out.
  int64_t Depth() const noexcept {
    const int64_t taken = taken_.load();  // first: it never passes what was queued before
    return queued_.load() - taken;
  }
  // Never less than the depth, and read from the posters' own line: the consumers' count as a
  // poster last read it can only have grown since.
  int64_t DepthBound() const noexcept {
    return queued_.load(std::memory_order_relaxed) - takenSeen_.load(std::memory_order_relaxed);
  }
  // The depth after a fresh look at the consumers' count, which is noted for DepthBound.
  int64_t LookAtDepth() noexcept;

  const TMessagingLimits limits_;
  const MainThreadTest isMainThread_;
  // The depth is counted in two halves, each on a line of its own, so that posters and
  // consumers do not take one line from each other for every message: posters write queued_
  // (and takenSeen_ beside it), consumers write taken_. A poster looks at taken_ only when
  // its bound on the depth reaches the upper mark, a consumer at queued_ only while the gate
  // is closed or forced open.
  alignas(64) std::atomic<int64_t> queued_{0};
  std::atomic<int64_t> takenSeen_{0};
  alignas(64) std::atomic<int64_t> taken_{0};
  // Changed only under mutex_; read outside it, so posting takes no lock while the gate is open.
  alignas(64) std::atomic<bool> closed_{false};
  // Set when a time-out opened the gate while the depth was still high.
  std::atomic<bool> forcedOpen_{false};
  uint64_t openings_ = 0;  // counts openings, so every thread waiting at one is released
  std::mutex mutex_;
  std::condition_variable opened_;
};

}  // namespace quillon
