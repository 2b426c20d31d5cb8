// What a post to a channel needs: its subscribers, its enabled flag and its back-pressure. The
// channel and the helpers producers post through share it, so a post takes no reference to
// the channel; once the channel has gone, the list is empty and posts are dropped.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/messaging/message_interfaces.h"

namespace quillon {

class TMessagingControl;

class TChannelFanOut {
 public:
  explicit TChannelFanOut(std::shared_ptr<TMessagingControl> control);

  bool Enabled() const noexcept { return enabled_.load(); }
  void SetEnabled(bool value) noexcept { enabled_.store(value); }
  bool HasSubscribers() const noexcept { return hasSubscribers_.load(std::memory_order_acquire); }

  // A dispatcher subscribed twice is held once.
  void Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher);
  void UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher);
  // Lets go of every subscriber: the channel has gone.
  void Clear();

  // Dropped while disabled; otherwise, after back-pressure, the same message goes to every
  // enabled subscriber in subscription order. Raises EIntfCastError for a subscriber that
  // cannot be posted to.
  void Post(const std::shared_ptr<IMessage>& message);

 private:
  struct Subscriber {
    std::shared_ptr<IMessageDispatcher> dispatcher;
    std::shared_ptr<IMessageDispatcherPost> post;  // empty when it has no post interface
  };
  using SubscriberList = std::vector<Subscriber>;

  // Replaces the list under changeLock_; answers the old one, to be let go outside the lock
  // (it may hold the last reference to a dispatcher).
  std::shared_ptr<const SubscriberList> Replace(std::shared_ptr<const SubscriberList> next);

  const std::shared_ptr<TMessagingControl> control_;
  std::mutex changeLock_;
  // Posting takes a snapshot of the list without a lock (every message of a run does); the
  // lock orders the changes, which replace the list as a whole. What a post reads and writes
  // sits on a line of its own, which the posting thread keeps.
  alignas(64) std::atomic<std::shared_ptr<const SubscriberList>> subscribers_;
  std::atomic<bool> hasSubscribers_{false};  // whether subscribers_ holds any; changed with it
  std::atomic<bool> enabled_{true};
};

}  // namespace quillon
