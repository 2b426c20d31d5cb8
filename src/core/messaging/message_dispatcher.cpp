/*
 * Passes its calls to a shared core that holds the queue, target and channel link; the one
 * sequence it runs itself is moving the subscription from one channel to another.
 */
#include "core/messaging/message_dispatcher.h"

#include <utility>

#include "core/base/weak_reference.h"
#include "core/messaging/dispatcher_core.h"
#include "core/messaging/messaging_control.h"

namespace quillon {

TMessageDispatcherBase::TMessageDispatcherBase(std::shared_ptr<TMessagingControl> control)
    : core_(std::make_shared<TDispatcherCore>(control ? std::move(control) : TMessagingControl::Global())) {}

TMessageDispatcherBase::~TMessageDispatcherBase() = default;

void TMessageDispatcherBase::SetChannel(const std::shared_ptr<IMessageChannel>& channel) {
  std::shared_ptr<IMessageChannel> old = core_->GetChannel();
  // Also covers null to null; setting the same channel again keeps its place in the subscription
  // order.
  if (old == channel) return;
  // Made first: a channel that cannot be held weakly raises before anything changed.
  TWeakReference<IMessageChannel> link;
  if (channel) link = TWeakReference<IMessageChannel>(channel);
  // Throws std::bad_weak_ptr unless a shared_ptr already owns the dispatcher, so this cannot run
  // from a constructor; the old subscription is still intact then.
  std::shared_ptr<TMessageDispatcherBase> self = shared_from_this();
  // Leaving first means the two channels never both feed the queue; messages already queued stay
  // for delivery.
  if (old) old->UnSubscribe(self);
  core_->SetChannel(std::move(link));
  if (channel) channel->Subscribe(self);
}

std::shared_ptr<IMessageChannel> TMessageDispatcherBase::GetChannel() const { return core_->GetChannel(); }

void TMessageDispatcherBase::SetTarget(TMessageTarget* target) { core_->SetTarget(target); }

TMessageTarget* TMessageDispatcherBase::GetTarget() const { return core_->GetTarget(); }

bool TMessageDispatcherBase::GetEnabled() const { return core_->Enabled(); }

void TMessageDispatcherBase::SetEnabled(bool value) { core_->SetEnabled(value); }

bool TMessageDispatcherBase::HasQueuedMessages() const { return core_->HasQueued(); }

}  // namespace quillon
