#include "core/messaging/dispatcher_core.h"

#include <chrono>
#include <exception>
#include <utility>

#include "core/base/exception.h"
#include "core/messaging/message_target.h"
#include "core/messaging/messaging_control.h"
#include "core/messaging/spin_wait.h"

namespace quillon {

namespace {

// How long an idle consumer watches its queue before it sleeps. Waking a sleeping thread costs
// the poster a system call and the consumer a trip through the scheduler, several times the
// price of a post; a stream of posts closer together than this never pays it.
constexpr auto kWatchBeforeSleep = std::chrono::microseconds(50);

}  // namespace

TDispatcherCore::TDispatcherCore(std::shared_ptr<TMessagingControl> control)
    : control_(std::move(control)) {}

TDispatcherCore::~TDispatcherCore() { ReleaseQueued(); }

bool TDispatcherCore::Enqueue(const std::shared_ptr<IMessage>& message) {
  if (!enabled_.load() || terminated_.load()) return false;
  // Counted before it can be taken, so the depth never shows less than is queued.
  control_->Increment();
  bool firstSinceTaken;
  try {
    firstSinceTaken = FQueue.Push(message);
  } catch (...) {
    control_->Decrement();
    throw;
  }
  // A consumer sleeps only on an empty queue, so the post that ends the emptiness is the
  // one that wakes it; a consumer that is awake finds the message on its next look.
  if (firstSinceTaken && sleeping_.load()) Wake();
  FSpent.ReleaseSome();
  return true;
}

void TDispatcherCore::Wake() {
  // Passing through the lock orders this wake after the sleeper's last look at the queue.
  { std::lock_guard lock(sleepLock_); }
  trigger_.notify_one();
}

bool TDispatcherCore::HasQueued() const { return !FQueue.Empty(); }

void TDispatcherCore::ReleaseQueued() {
  // Counted down although never delivered: otherwise the gate could stay closed for good.
  control_->Decrement(static_cast<int32_t>(FQueue.Clear()));
  FSpent.Release();
}

bool TDispatcherCore::WaitForWork() {
  if (WatchFor(kWatchBeforeSleep,
               [&] { return FQueue.HasIncoming() || terminated_.load(std::memory_order_relaxed); })) {
    // Work came while watching: no sleep to announce. Announcing one anyway would write a
    // line that every post reads, and make each post wait for it to come back.
    return !terminated_.load();
  }
  // No poster came to let go of what was handed back: an idle dispatcher holds nothing.
  FSpent.ReleaseAll();
  std::unique_lock lock(sleepLock_);
  // Announced before the last look (both sequentially consistent): a post that the look
  // misses sees the announcement and wakes the sleeper.
  sleeping_.store(true);
  trigger_.wait(lock, [&] { return terminated_.load() || !FQueue.Empty(); });
  sleeping_.store(false);
  return !terminated_.load();
}

void TDispatcherCore::Terminate() {
  terminated_.store(true);
  Wake();
}

std::size_t TDispatcherCore::DeliverBatch(std::size_t n, bool stopWhenDisabled,
                                          std::vector<TQueuedMessage>& batch, bool handBack) {
  batch.clear();
  std::unique_lock lock(deliveryLock_);
  const std::size_t count = FQueue.PopAtMost(n, batch);
  control_->Decrement(static_cast<int32_t>(count));
  bool delivered = true;
  for (auto& message : batch) {
    if (terminated_.load() || (stopWhenDisabled && !enabled_.load())) {
      delivered = false;
      break;
    }
    TMessageTarget* target = FTarget.load();
    std::string error;
    if (target && !Dispatch(*target, message.Message(), error)) {
      // Reported outside the lock: the hook may wait for a thread that sets the target.
      lock.unlock();
      ReportError(error);
      lock.lock();
    }
    if (!handBack) message.Reset();  // released as soon as it is handled
  }
  lock.unlock();
  if (handBack && delivered) FSpent.HandBack(batch);
  batch.clear();  // what an early stop left undelivered goes now
  return count;
}

bool TDispatcherCore::Dispatch(TMessageTarget& target, const IMessage& message, std::string& error) {
  try {
    target.Dispatch(*message.MessagePtr());
    return true;
  } catch (const std::exception& e) {
    error = ExceptionMessage(e);
  } catch (...) {
    error = "Unknown exception in a message handler";
  }
  return false;
}

void TDispatcherCore::ReportError(const std::string& text) const {
  std::shared_ptr<IMessageChannel> channel = GetChannel();
  if (!channel) return;
  try {
    channel->HandleError(text);
  } catch (...) {
    // The hook failing too must not end delivery; there is nobody left to tell.
  }
}

void TDispatcherCore::SetTarget(TMessageTarget* target) {
  std::lock_guard lock(deliveryLock_);
  FTarget.store(target);
}

TMessageTarget* TDispatcherCore::GetTarget() const { return FTarget.load(); }

void TDispatcherCore::SetChannel(TWeakReference<IMessageChannel> channel) {
  std::lock_guard lock(channelLock_);
  FChannel = std::move(channel);
}

std::shared_ptr<IMessageChannel> TDispatcherCore::GetChannel() const {
  std::lock_guard lock(channelLock_);
  return FChannel.Data();
}

}  // namespace quillon
