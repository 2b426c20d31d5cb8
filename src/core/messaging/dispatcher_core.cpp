#include "core/messaging/dispatcher_core.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "core/base/exception.h"
#include "core/messaging/message_target.h"
#include "core/messaging/messaging_control.h"

namespace quillon {

namespace {

// A consumer that found work this recently is in a busy stretch: it dozes for a moment at a
// time and drains what gathered, so posters need not wake it for each message (a wake costs
// the poster a system call and the consumer a trip through the scheduler). Messages wait at
// most one doze; a consumer idle for longer sleeps until a post wakes it.
constexpr auto kBusyStretch = std::chrono::milliseconds(20);
constexpr auto kDoze = std::chrono::microseconds(500);
// So many messages posted during a doze end it early, once the depth of all queues has also
// reached three fifths of the messaging gate's closing mark: a burst must not fill the queues
// up to the gate and hold its posters there until the doze ends. A consumer that is the bus's
// only one may gather more before it is woken than one of several.
constexpr uint64_t kDozeBacklog = 32;
// A doze is timed to gather about this many posts at the rate the last one saw, so that it
// mostly ends on the consumer's own clock: a poster that ends it pays a system call and the
// wake of another core in the middle of its own work.
constexpr uint64_t kDozeGather = 24;
constexpr auto kShortestDoze = std::chrono::microseconds(10);

void PrefetchForReading(const IMessage* message) {
  // Its record follows it, on lines of their own.
  const char* start = reinterpret_cast<const char*>(message);
  __builtin_prefetch(start);
  __builtin_prefetch(start + 64);
}

void PrefetchRecord(const IMessage* message) {
  const char* start = reinterpret_cast<const char*>(message);
  const std::size_t size = message->Footprint();
  for (std::size_t offset = 128; offset < size; offset += 64) __builtin_prefetch(start + offset);
}

}  // namespace

TDispatcherCore::TDispatcherCore(std::shared_ptr<TMessagingControl> control)
    : control_(std::move(control)),
      dozeMark_(std::max<int64_t>(1, int64_t{control_->Limits().CloseAt} * 3 / 5)) {}

TDispatcherCore::~TDispatcherCore() { ReleaseQueued(); }

bool TDispatcherCore::Enqueue(const std::shared_ptr<IMessage>& message) {
  if (!enabled_.load() || terminated_.load()) return false;
  // Counted before it can be taken, so the depth never shows less than is queued.
  control_->Increment();
  uint64_t place;
  try {
    place = FQueue.Push(message);
  } catch (...) {
    control_->Decrement();
    throw;
  }
  // A consumer sleeps only on an empty queue, so the post that ends the emptiness is the
  // one that wakes it; a consumer that is awake finds the message on its next look, and a
  // dozing one when its doze ends or the backlog grows.
  if (sleeping_.load()) {
    if (FQueue.Taken() == place) Wake();
  } else if (dozing_.load(std::memory_order_relaxed)) {
    // An older doze's start can only make the backlog look longer, and cost a wake.
    const uint64_t posted = place + 1 - dozeFrom_.load(std::memory_order_relaxed);
    const bool backlog = posted >= kDozeBacklog &&
                         (posted >= static_cast<uint64_t>(dozeMark_) || control_->DepthReaches(dozeMark_));
    if (backlog && !dozeEnded_.load(std::memory_order_relaxed) && !dozeEnded_.exchange(true)) Wake();
  }
  FQueue.ReleaseSome();
  return true;
}

void TDispatcherCore::Wake() {
  // A wake that comes before the sleep is kept for it: the sleeper's last look at the queue
  // needs no lock to order it against this one.
  trigger_.Post();
}

bool TDispatcherCore::HasQueued() const { return !FQueue.Empty(); }

void TDispatcherCore::ReleaseQueued() {
  // Counted down although never delivered: otherwise the gate could stay closed for good.
  control_->Decrement(static_cast<int32_t>(FQueue.Clear()));
  FQueue.ReleaseSpent();
}

bool TDispatcherCore::WaitForWork() {
  const auto now = std::chrono::steady_clock::now();
  if (!FQueue.Empty()) {
    lastWork_ = now;
    return !terminated_.load();
  }
  if (now - lastWork_ < kBusyStretch) {
    const uint64_t from = FQueue.Pushed();
    dozeEnded_.store(false, std::memory_order_relaxed);
    dozeFrom_.store(from, std::memory_order_relaxed);
    dozing_.store(true);
    const auto until = now + doze_;
    // A wake may be left over from before: the doze goes on until its end or a backlog.
    while (!terminated_.load() && !dozeEnded_.load() && trigger_.WaitUntil(until)) {
    }
    dozing_.store(false);
    const auto end = std::chrono::steady_clock::now();
    TimeNextDoze(end - now, FQueue.Pushed() - from);
    if (!FQueue.Empty()) lastWork_ = end;
    return !terminated_.load();
  }
  // No poster came to let go of what was handed back: an idle dispatcher holds nothing.
  FQueue.ReleaseAll();
  // Announced before the last look (both sequentially consistent): a post that the look
  // misses sees the announcement and wakes the sleeper.
  sleeping_.store(true);
  while (!terminated_.load() && FQueue.Empty()) trigger_.Wait();
  sleeping_.store(false);
  lastWork_ = std::chrono::steady_clock::now();
  return !terminated_.load();
}

void TDispatcherCore::TimeNextDoze(std::chrono::steady_clock::duration slept, uint64_t posted) noexcept {
  using Duration = std::chrono::steady_clock::duration;
  if (posted == 0) {
    doze_ = std::min<Duration>(doze_ * 2, kDoze);
    return;
  }
  doze_ = std::clamp<Duration>(slept * static_cast<int64_t>(kDozeGather) / static_cast<int64_t>(posted),
                               kShortestDoze, kDoze);
}

void TDispatcherCore::Terminate() {
  terminated_.store(true);
  Wake();
}

std::size_t TDispatcherCore::DeliverBatch(std::size_t n, bool stopWhenDisabled, TMessageQueue::TBatch& batch) {
  batch.clear();
  std::unique_lock lock(deliveryLock_);
  const std::size_t count = FQueue.PopAtMost(n, batch);
  if (count == 0) return 0;
  control_->Decrement(static_cast<int32_t>(count));
  // The posting thread wrote them: ask for all their first lines now rather than wait for
  // each in turn.
  for (const IMessage* message : batch) PrefetchForReading(message);
  for (std::size_t i = 0; i < count; ++i) {
    if (terminated_.load() || (stopWhenDisabled && !enabled_.load())) break;
    const IMessage* message = batch[i];
    // The whole of the next record comes in while this one is handled.
    if (i + 1 < count) PrefetchRecord(batch[i + 1]);
    TMessageTarget* target = FTarget.load();
    std::string error;
    if (target && !Dispatch(*target, *message, error)) {
      // Reported outside the lock: the hook may wait for a thread that sets the target.
      lock.unlock();
      ReportError(error);
      lock.lock();
    }
  }
  lock.unlock();
  batch.clear();
  FQueue.Settle();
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
