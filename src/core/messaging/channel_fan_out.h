// What a post to a channel needs: its subscribers, its enabled flag and its back-pressure. The
// channel and the helpers producers post through share it, so a post takes no reference to
// the channel; once the channel has gone, the list is empty and posts are dropped.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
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

  // A dispatcher subscribed twice is held once. A change returns once no post reads the list
  // it replaced; it must not be made from inside a post to the same channel.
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

  // Under changeLock_: puts next in place and answers the list it replaced, which no post reads
  // any more; the caller lets go of it outside the lock (it may hold the last reference to a
  // dispatcher, whose end joins its thread).
  std::unique_ptr<const SubscriberList> Replace(std::unique_ptr<const SubscriberList> next);

  const std::shared_ptr<TMessagingControl> control_;
  std::mutex changeLock_;
  std::unique_ptr<const SubscriberList> owned_;  // the list in place; under changeLock_
  // A post reads the list in place without a lock or a reference (every message of a run posts
  // here): it counts itself in for as long as it reads, and a change waits for the posts it
  // may have met to leave before the old list goes. Posts count in one of two tallies, the
  // one the phase names; a change moves the phase on and waits for the other tally to drain,
  // twice, so it waits on both without posts that start meanwhile keeping it waiting.
  // What a post reads and writes sits on a line of its own, which the posting thread keeps.
  alignas(64) std::atomic<const SubscriberList*> subscribers_;
  std::atomic<uint32_t> phase_{0};
  std::array<std::atomic<uint32_t>, 2> posting_{};
  std::atomic<bool> hasSubscribers_{false};  // whether subscribers_ holds any; changed with it
  std::atomic<bool> enabled_{true};
};

}  // namespace quillon
