#include "core/messaging/channel_fan_out.h"

#include <algorithm>
#include <utility>

#include "core/base/exception.h"
#include "core/messaging/messaging_control.h"

namespace quillon {

TChannelFanOut::TChannelFanOut(std::shared_ptr<TMessagingControl> control)
    : control_(std::move(control)), subscribers_(std::make_shared<const SubscriberList>()) {}

std::shared_ptr<const TChannelFanOut::SubscriberList> TChannelFanOut::Replace(
    std::shared_ptr<const SubscriberList> next) {
  hasSubscribers_.store(!next->empty(), std::memory_order_release);
  return subscribers_.exchange(std::move(next));
}

void TChannelFanOut::Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  if (!dispatcher) return;
  auto post = Supports<IMessageDispatcherPost>(dispatcher);
  std::lock_guard lock(changeLock_);
  const std::shared_ptr<const SubscriberList> current = subscribers_.load();
  const auto& list = *current;
  const bool known = std::any_of(list.begin(), list.end(),
                                 [&](const Subscriber& s) { return s.dispatcher == dispatcher; });
  if (known) return;
  auto next = std::make_shared<SubscriberList>(list);
  next->push_back({dispatcher, std::move(post)});
  Replace(std::move(next));  // the old list holds only references the new one keeps
}

void TChannelFanOut::UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  std::shared_ptr<const SubscriberList> old;
  {
    std::lock_guard lock(changeLock_);
    const std::shared_ptr<const SubscriberList> current = subscribers_.load();
    const auto& list = *current;
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const Subscriber& s) { return s.dispatcher == dispatcher; });
    if (found == list.end()) return;
    auto next = std::make_shared<SubscriberList>(list);
    next->erase(next->begin() + (found - list.begin()));
    old = Replace(std::move(next));
  }
  // The old list may hold the last reference to the dispatcher: let it go outside the lock.
}

void TChannelFanOut::Clear() {
  std::shared_ptr<const SubscriberList> old;
  {
    std::lock_guard lock(changeLock_);
    old = Replace(std::make_shared<const SubscriberList>());
  }
  // Released outside the lock: a dispatcher that dies here joins its thread.
}

void TChannelFanOut::Post(const std::shared_ptr<IMessage>& message) {
  if (!enabled_.load()) return;
  control_->PushbackIfNeeded();
  const std::shared_ptr<const SubscriberList> list = subscribers_.load(std::memory_order_acquire);
  for (const Subscriber& subscriber : *list) {
    if (!enabled_.load() || !subscriber.dispatcher->GetEnabled()) continue;
    if (!subscriber.post) throw EIntfCastError("Interface not supported");
    subscriber.post->PostMessage(message);
  }
}

}  // namespace quillon
