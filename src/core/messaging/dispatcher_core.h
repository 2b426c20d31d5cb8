// The state a dispatcher shares with the thread or main-thread work that drains it: queue,
// target, channel link and flags. Shared, so that a dispatcher released on its own thread
// leaves that thread nothing dangling.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "core/base/weak_reference.h"
#include "core/messaging/message_interfaces.h"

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

  // Appends a message and counts it up; dropped (false) while disabled or terminated.
  bool Enqueue(const std::shared_ptr<IMessage>& message);
  // Replaces batch's content with up to n messages from the front, counting each down; the
  // caller keeps the vector between batches so that taking one allocates nothing.
  void DequeueAtMost(std::size_t n, std::vector<std::shared_ptr<IMessage>>& batch);
  bool HasQueued() const;
  // Releases every queued message undelivered, counting each down.
  void ReleaseQueued();

  // For the dispatcher thread: waits until work is queued (true) or Terminate is called (false).
  // Watches the queue for a short while before it sleeps, so that a steady stream of posts
  // finds the consumer awake and need not wake it each time.
  bool WaitForWork();
  void Terminate();

  // Hands the message to the target's handler; a raise goes, as text, to the channel's error
  // hook, once, and does not escape.
  void Deliver(const IMessage& message);

  void SetTarget(TMessageTarget* target);
  TMessageTarget* GetTarget() const;
  void SetChannel(TWeakReference<IMessageChannel> channel);
  std::shared_ptr<IMessageChannel> GetChannel() const;

  // For main-thread draining: whether a drain is waiting in the main-thread queue.
  std::atomic<bool> DrainScheduled{false};

 private:
  void ReportError(const std::string& text) const;

  const std::shared_ptr<TMessagingControl> control_;
  std::atomic<bool> enabled_{true};
  std::atomic<bool> terminated_{false};

  mutable std::mutex FLock;  // the queue and the consumer's sleep
  std::condition_variable trigger_;
  bool consumerWaiting_ = false;
  std::deque<std::shared_ptr<IMessage>> FQueue;
  // FQueue's size, written under FLock: the waiting consumer watches it without the lock.
  std::atomic<std::size_t> queued_{0};

  // Held while a handler runs, so that SetTarget returns only when the old target is idle.
  // Re-entrant: a handler may change the target of its own dispatcher.
  mutable std::recursive_mutex deliveryLock_;
  std::atomic<TMessageTarget*> FTarget{nullptr};  // written under deliveryLock_

  mutable std::mutex channelLock_;
  TWeakReference<IMessageChannel> FChannel;
};

}  // namespace quillon
