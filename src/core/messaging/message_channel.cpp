#include "core/messaging/message_channel.h"

#include <algorithm>
#include <utility>

#include "core/base/exception.h"
#include "core/messaging/messaging_control.h"

namespace quillon {

TQuillonMessageChannel::TQuillonMessageChannel(std::shared_ptr<TMessagingControl> control)
    : control_(control ? std::move(control) : TMessagingControl::Global()),
      FDispatchers(std::make_shared<const SubscriberList>()) {}

TQuillonMessageChannel::~TQuillonMessageChannel() {
  std::shared_ptr<const SubscriberList> list;
  {
    std::lock_guard lock(FDispatchersLock);
    list = FDispatchers.exchange(nullptr);
    FHasSubscribers.store(false, std::memory_order_release);
  }
  // Released outside the lock: a dispatcher that dies here joins its thread.
}

bool TQuillonMessageChannel::GetEnabled() const { return FEnabled.load(); }

void TQuillonMessageChannel::SetEnabled(bool value) { FEnabled.store(value); }

std::string TQuillonMessageChannel::GetOwnerID() const {
  std::lock_guard lock(fieldsLock_);
  return FOwnerID;
}

void TQuillonMessageChannel::SetOwnerID(const std::string& value) {
  std::lock_guard lock(fieldsLock_);
  FOwnerID = value;
}

TOnErrorMethod TQuillonMessageChannel::GetOnError() const {
  std::lock_guard lock(fieldsLock_);
  return FOnError;
}

void TQuillonMessageChannel::SetOnError(TOnErrorMethod value) {
  std::lock_guard lock(fieldsLock_);
  FOnError = std::move(value);
}

bool TQuillonMessageChannel::GetIncludeParentID() const {
  std::lock_guard lock(fieldsLock_);
  return FIncludeParentID;
}

void TQuillonMessageChannel::SetIncludeParentID(bool value) {
  std::lock_guard lock(fieldsLock_);
  FIncludeParentID = value;
}

TChannelHelper TQuillonMessageChannel::GetQueue() {
  // Bound weakly: a producer that keeps the helper does not keep the channel alive, and its
  // posts after the channel has gone are dropped.
  std::weak_ptr<TWeakReferencedObject> self = weak_from_this();
  return TChannelHelper([self](const std::shared_ptr<IMessage>& message) {
    if (auto channel = self.lock()) {
      static_cast<TQuillonMessageChannel&>(*channel).PostMessage(message);
    }
  });
}

void TQuillonMessageChannel::Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  if (!dispatcher) return;
  auto post = Supports<IMessageDispatcherPost>(dispatcher);
  std::lock_guard lock(FDispatchersLock);
  const std::shared_ptr<const SubscriberList> current = FDispatchers.load();
  const auto& list = *current;
  const bool known = std::any_of(list.begin(), list.end(),
                                 [&](const Subscriber& s) { return s.dispatcher == dispatcher; });
  if (known) return;
  auto next = std::make_shared<SubscriberList>(list);
  next->push_back({dispatcher, std::move(post)});
  FDispatchers.store(std::move(next));  // the old list holds only references the new one keeps
  FHasSubscribers.store(true, std::memory_order_release);
}

void TQuillonMessageChannel::UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  std::shared_ptr<const SubscriberList> old;
  {
    std::lock_guard lock(FDispatchersLock);
    old = FDispatchers.load();
    const auto& list = *old;
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const Subscriber& s) { return s.dispatcher == dispatcher; });
    if (found == list.end()) return;
    auto next = std::make_shared<SubscriberList>(list);
    next->erase(next->begin() + (found - list.begin()));
    FHasSubscribers.store(!next->empty(), std::memory_order_release);
    FDispatchers.store(std::move(next));
  }
  // The old list may hold the last reference to the dispatcher: let it go outside the lock.
}

void TQuillonMessageChannel::HandleError(const std::string& errorMessage) {
  TOnErrorMethod hook = GetOnError();
  if (hook) hook(errorMessage);
}

void TQuillonMessageChannel::PostMessage(const std::shared_ptr<IMessage>& message) {
  if (!FEnabled.load()) return;
  control_->PushbackIfNeeded();
  const std::shared_ptr<const SubscriberList> list = FDispatchers.load(std::memory_order_acquire);
  for (const Subscriber& subscriber : *list) {
    if (!FEnabled.load() || !subscriber.dispatcher->GetEnabled()) continue;
    if (!subscriber.post) throw EIntfCastError("Interface not supported");
    subscriber.post->PostMessage(message);
  }
}

std::shared_ptr<IMessageChannel> TMessageChannelFactory::CreateChannel(
    std::shared_ptr<TMessagingControl> control) {
  return std::make_shared<TQuillonMessageChannel>(std::move(control));
}

}  // namespace quillon
