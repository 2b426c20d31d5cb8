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

  int32_t GetGlobalQueueDepth() const noexcept { return depth_.load(std::memory_order_relaxed); }
  bool IsGateOpen() const noexcept { return !closed_.load(std::memory_order_acquire); }
  const TMessagingLimits& Limits() const noexcept { return limits_; }

 private:
  // Waits without sleeping while consumers drain; true when the gate opened meanwhile.
  bool WatchWhileDraining() const;
  void Open();  // under mutex_

  const TMessagingLimits limits_;
  const MainThreadTest isMainThread_;
  std::atomic<int32_t> depth_{0};
  // Changed only under mutex_; read outside it, so posting takes no lock while the gate is open.
  std::atomic<bool> closed_{false};
  // Set when a time-out opened the gate while the depth was still high.
  std::atomic<bool> forcedOpen_{false};
  uint64_t openings_ = 0;  // counts openings, so every thread waiting at one is released
  std::mutex mutex_;
  std::condition_variable opened_;
};

}  // namespace quillon
