#include "core/messaging/ui_message_dispatcher.h"

#include <atomic>

#include "core/base/main_thread_queue.h"
#include "core/messaging/dispatcher_core.h"

namespace quillon {

namespace {

// One batch per pumped item, so a burst of messages leaves the main thread free for its
// other work between batches.
void Drain(const std::shared_ptr<TDispatcherCore>& core, MainThreadQueue& mainThread);

// False when a drain was waiting already.
bool Schedule(const std::shared_ptr<TDispatcherCore>& core, MainThreadQueue& mainThread) {
  // Looked at before it is claimed: while a drain waits, the posts of a busy run only read the
  // flag's line, which the main thread keeps. A drain clears the flag before it takes from the
  // queue, so a post whose (sequentially consistent) look still finds it set was queued early
  // enough for that drain to take it.
  if (core->DrainScheduled.load() || core->DrainScheduled.exchange(true)) return false;
  core->PostedWhileScheduled.store(0, std::memory_order_relaxed);
  // Deferred: a main thread dozing in a busy stretch takes the stream in batches.
  mainThread.QueueDeferred([core, &mainThread] { Drain(core, mainThread); });
  return true;
}

void Drain(const std::shared_ptr<TDispatcherCore>& core, MainThreadQueue& mainThread) {
  // Cleared first: a message posted while this batch runs schedules the next drain.
  core->DrainScheduled.store(false);
  if (core->Terminated() || !core->Enabled()) return;
  std::vector<TQueuedMessage> batch;
  // Handed back: the posting thread made the records and lets go of them with its next posts,
  // where its allocator serves their blocks again at once.
  core->DeliverBatch(TUIMessageDispatcher::kBatchSize, true, batch, true);
  if (!core->Terminated() && core->Enabled() && core->HasQueued()) Schedule(core, mainThread);
}

}  // namespace

TUIMessageDispatcher::TUIMessageDispatcher(std::shared_ptr<TMessagingControl> control,
                                           MainThreadQueue* mainThread)
    : TMessageDispatcherBase(std::move(control)),
      mainThread_(mainThread ? mainThread : &MainThreadQueue::Instance()) {}

TUIMessageDispatcher::~TUIMessageDispatcher() {
  const auto& core = Core();
  core->SetEnabled(false);
  core->SetTarget(nullptr);
  core->SetChannel({});
  core->Terminate();
  core->ReleaseQueued();
}

void TUIMessageDispatcher::PostMessage(const std::shared_ptr<IMessage>& message) {
  const auto& core = Core();
  if (!core->Enqueue(message) || Schedule(core, *mainThread_)) return;
  // A drain waits already, for a main thread that may be dozing. A burst ends the doze
  // early, before the queue fills up to the messaging gate.
  if (core->PostedWhileScheduled.fetch_add(1, std::memory_order_relaxed) + 1 == kDozeBacklog) {
    mainThread_->WakeDozer();
  }
}

void TUIMessageDispatcher::SetEnabled(bool value) {
  TMessageDispatcherBase::SetEnabled(value);
  if (value && Core()->HasQueued()) Schedule(Core(), *mainThread_);
}

}  // namespace quillon
