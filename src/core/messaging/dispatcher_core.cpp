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

// How long an idle consumer watches its queue before it sleeps. Waking a sleeping thread costs
// the poster a system call and the consumer a trip through the scheduler, several times the
// price of a post; a stream of posts closer together than this never pays it.
constexpr auto kWatchBeforeSleep = std::chrono::microseconds(50);

inline void CpuRelax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

TDispatcherCore::TDispatcherCore(std::shared_ptr<TMessagingControl> control)
    : control_(std::move(control)) {}

TDispatcherCore::~TDispatcherCore() { ReleaseQueued(); }

bool TDispatcherCore::Enqueue(const std::shared_ptr<IMessage>& message) {
  if (!enabled_.load() || terminated_.load()) return false;
  bool wake;
  {
    std::lock_guard lock(FLock);
    FQueue.push_back(message);
    queued_.store(FQueue.size(), std::memory_order_release);
    control_->Increment();
    wake = consumerWaiting_;
  }
  // Only a sleeping consumer needs the signal; a busy one finds the message on its next look.
  if (wake) trigger_.notify_one();
  return true;
}

void TDispatcherCore::DequeueAtMost(std::size_t n, std::vector<std::shared_ptr<IMessage>>& batch) {
  batch.clear();
  std::lock_guard lock(FLock);
  const std::size_t count = std::min(n, FQueue.size());
  for (std::size_t i = 0; i < count; ++i) {
    batch.push_back(std::move(FQueue.front()));
    FQueue.pop_front();
  }
  queued_.store(FQueue.size(), std::memory_order_relaxed);
  control_->Decrement(static_cast<int32_t>(count));
}

bool TDispatcherCore::HasQueued() const {
  std::lock_guard lock(FLock);
  return !FQueue.empty();
}

void TDispatcherCore::ReleaseQueued() {
  std::deque<std::shared_ptr<IMessage>> released;
  {
    std::lock_guard lock(FLock);
    released.swap(FQueue);
    queued_.store(0, std::memory_order_relaxed);
    // Counted down although never delivered: otherwise the gate could stay closed for good.
    control_->Decrement(static_cast<int32_t>(released.size()));
  }
}

bool TDispatcherCore::WaitForWork() {
  const auto until = std::chrono::steady_clock::now() + kWatchBeforeSleep;
  for (unsigned round = 1;; ++round) {
    if (queued_.load(std::memory_order_acquire) != 0 || terminated_.load()) break;
    CpuRelax();
    if (round % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
  }
  std::unique_lock lock(FLock);
  consumerWaiting_ = true;
  trigger_.wait(lock, [&] { return terminated_.load() || !FQueue.empty(); });
  consumerWaiting_ = false;
  return !terminated_.load();
}

void TDispatcherCore::Terminate() {
  {
    std::lock_guard lock(FLock);
    terminated_.store(true);
  }
  trigger_.notify_all();
}

void TDispatcherCore::Deliver(const IMessage& message) {
  std::string error;
  {
    std::lock_guard lock(deliveryLock_);
    TMessageTarget* target = FTarget.load();
    if (target == nullptr) return;
    try {
      target->Dispatch(*message.MessagePtr());
      return;
    } catch (const Exception& e) {
      error = e.Message();
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = "Unknown exception in a message handler";
    }
  }
  ReportError(error);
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
