#include "core/messaging/channel_fan_out.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "core/base/exception.h"
#include "core/messaging/messaging_control.h"

namespace quillon {

void PostToFanOut(TChannelFanOut& fanOut, const std::shared_ptr<IMessage>& message) { fanOut.Post(message); }

TChannelFanOut::TChannelFanOut(std::shared_ptr<TMessagingControl> control)
    : control_(std::move(control)), owned_(std::make_unique<const SubscriberList>()), subscribers_(owned_.get()) {}

std::unique_ptr<const TChannelFanOut::SubscriberList> TChannelFanOut::Replace(
    std::unique_ptr<const SubscriberList> next) {
  hasSubscribers_.store(!next->empty(), std::memory_order_release);
  // A post that read the old list counted itself in before it read: after this store, every
  // such post is in one of the tallies, and posts that start later read the new list.
  subscribers_.store(next.get());
  for (int turn = 0; turn < 2; ++turn) {
    const uint32_t draining = phase_.fetch_add(1) & 1;
    while (posting_[draining].load() != 0) std::this_thread::yield();
  }
  std::swap(owned_, next);
  return next;
}

void TChannelFanOut::Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  if (!dispatcher) return;
  auto post = Supports<IMessageDispatcherPost>(dispatcher);
  std::unique_ptr<const SubscriberList> old;
  {
    std::lock_guard lock(changeLock_);
    const SubscriberList& list = *owned_;
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const Subscriber& s) { return s.dispatcher == dispatcher; });
    if (known) return;
    auto next = std::make_unique<SubscriberList>(list);
    next->push_back({dispatcher, std::move(post)});
    old = Replace(std::move(next));
  }
}

void TChannelFanOut::UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  std::unique_ptr<const SubscriberList> old;
  {
    std::lock_guard lock(changeLock_);
    const SubscriberList& list = *owned_;
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const Subscriber& s) { return s.dispatcher == dispatcher; });
    if (found == list.end()) return;
    auto next = std::make_unique<SubscriberList>(list);
    next->erase(next->begin() + (found - list.begin()));
    old = Replace(std::move(next));
  }
  // The old list may hold the last reference to the dispatcher: let it go outside the lock.
}

void TChannelFanOut::Clear() {
  std::unique_ptr<const SubscriberList> old;
  {
    std::lock_guard lock(changeLock_);
    old = Replace(std::make_unique<const SubscriberList>());
  }
  // Released outside the lock: a dispatcher that dies here joins its thread.
}

void TChannelFanOut::Post(const std::shared_ptr<IMessage>& message) {
  if (!enabled_.load()) return;
  control_->PushbackIfNeeded();
  // Counted in before the list is read, and out once it is no longer read, by whatever way
  // the post leaves.
  struct TCountedIn {
    std::atomic<uint32_t>& tally;
    explicit TCountedIn(std::atomic<uint32_t>& t) : tally(t) { tally.fetch_add(1); }
    ~TCountedIn() { tally.fetch_sub(1, std::memory_order_release); }
  } countedIn(posting_[phase_.load(std::memory_order_relaxed) & 1]);
  const SubscriberList& list = *subscribers_.load();
  for (const Subscriber& subscriber : list) {
    if (!enabled_.load() || !subscriber.dispatcher->GetEnabled()) continue;
    if (!subscriber.post) throw EIntfCastError("Interface not supported");
    subscriber.post->PostMessage(message);
  }
}

}  // namespace quillon
