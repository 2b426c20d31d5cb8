// The state a dispatcher shares with the thread or main-thread work that drains it: queue,
// target, channel link and flags. Shared, so that a dispatcher released on its own thread
// leaves that thread nothing dangling.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/wake_signal.h"
#include "core/base/weak_reference.h"
#include "core/messaging/message_interfaces.h"
#include "core/messaging/message_queue.h"

namespace quillon {

class TMessagingControl;

class TDispatcherCore {
 public:
  explicit TDispatcherCore(std::shared_ptr<TMessagingControl> control);
  TDispatcherCore(const TDispatcherCore&) = delete;
  TDispatcherCore& operator=(const TDispatcherCore&) = delete;
  // Releases what is still queued, counting it down.
  ~TDispatcherCore();

  bool Enabled() const noexcept { return enabled_.load(); }
  void SetEnabled(bool value) noexcept { enabled_.store(value); }
  bool Terminated() const noexcept { return terminated_.load(); }

  // Appends a message and counts it up, without waiting for the consumer; dropped (false)
  // while disabled or terminated.
  bool Enqueue(const std::shared_ptr<IMessage>& message);
  bool HasQueued() const;
  // Releases every queued message undelivered, counting each down.
  void ReleaseQueued();

  // For the dispatcher thread, once it has taken everything: waits until work may be queued
  // (true) or Terminate is called (false). In a busy stretch it dozes briefly rather than
  // sleeping, so that a steady stream of posts need not wake it for each message.
  bool WaitForWork();
  void Terminate();

  // Takes up to n messages from the front, counting each down, and hands them in order to the
  // target's handlers; returns how many it took. SetTarget waits for the whole batch (but for
  // the moments a handler's raise is reported): the messages taken together go to the target
  // of the moment they were taken, so a thread that finds the queue and the depth empty and
  // then sets a target knows that nothing taken earlier reaches the new one. Stops early once
  // the dispatcher is terminated, or disabled when stopWhenDisabled; the rest of the batch is
  // left undelivered. A handler's raise goes, as text, to the channel's error hook, once, and
  // does not escape. The caller keeps batch between calls so that a batch allocates nothing.
  // The handled messages are let go by the posts that follow (or ReleaseSpent): their posters
  // made them.
  std::size_t DeliverBatch(std::size_t n, bool stopWhenDisabled, TMessageQueue::TBatch& batch);
  // For the consumer, about to sleep or leave: lets go of every handled message it still
  // holds, handed back or not.
  void ReleaseSpent() noexcept { FQueue.ReleaseAll(); }

  void SetTarget(TMessageTarget* target);
  TMessageTarget* GetTarget() const;
  void SetChannel(TWeakReference<IMessageChannel> channel);
  std::shared_ptr<IMessageChannel> GetChannel() const;

  // For main-thread draining: whether a drain is waiting in the main-thread queue, and how
  // many posts found one waiting. On a line of their own: the main thread clears the flag
  // with every drain.
  alignas(64) std::atomic<bool> DrainScheduled{false};
  std::atomic<uint32_t> PostedWhileScheduled{0};

 private:
  // Runs the target's handler for the message; false, with the text of the raise, when it raised.
  static bool Dispatch(TMessageTarget& target, const IMessage& message, std::string& error);
  void ReportError(const std::string& text) const;

  void Wake();
  // Times the next doze from how long the last one lasted and how many posts came in it.
  void TimeNextDoze(std::chrono::steady_clock::duration slept, uint64_t posted) noexcept;

  // Read by every post; written seldom. Nothing the consumer writes as it works shares their
  // line: a post would wait for the line to come back from the consumer's core.
  alignas(64) const std::shared_ptr<TMessagingControl> control_;
  std::atomic<bool> enabled_{true};
  std::atomic<bool> terminated_{false};

  TMessageQueue FQueue;

  alignas(64) TWakeSignal trigger_;     // the consumer's sleep and doze
  std::atomic<bool> sleeping_{false};  // the consumer announces its sleep here
  std::atomic<bool> dozing_{false};    // and its doze, which posters end only for a backlog
  std::atomic<uint64_t> dozeFrom_{0};  // how many were pushed when the doze began
  std::atomic<bool> dozeEnded_{false};  // claimed by the poster that ends the doze
  // The consumer's own.
  std::chrono::steady_clock::time_point lastWork_{};
  std::chrono::steady_clock::duration doze_ = std::chrono::microseconds(500);
  const int64_t dozeMark_;  // the depth from which a backlog ends a doze

  // Held while a batch is delivered, so that SetTarget returns only when the old target is
  // idle. Re-entrant: a handler may change the target of its own dispatcher.
  alignas(64) mutable std::recursive_mutex deliveryLock_;
  std::atomic<TMessageTarget*> FTarget{nullptr};  // written under deliveryLock_

  mutable std::mutex channelLock_;
  TWeakReference<IMessageChannel> FChannel;
};

}  // namespace quillon
