#include "core/messaging/ui_message_dispatcher.h"

#include <atomic>
#include <utility>
#include <vector>

#include "core/base/main_thread_queue.h"
#include "core/messaging/dispatcher_core.h"

namespace quillon {

// Delivers the dispatcher's queue on the main thread, one batch a run, so a burst of messages
// leaves the main thread free for its other work between batches. One for the dispatcher's
// life, queued again and again without allocating.
class TMainThreadDrain : public TMainThreadWork, public std::enable_shared_from_this<TMainThreadDrain> {
 public:
  TMainThreadDrain(std::shared_ptr<TDispatcherCore> core, MainThreadQueue& mainThread)
      : core_(std::move(core)), mainThread_(mainThread) {}

  // False when a drain was waiting already.
  bool Schedule() {
    // Looked at before it is claimed: while a drain waits, the posts of a busy run only read
    // the flag's line, which the main thread keeps. A drain clears the flag before it takes
    // from the queue, so a post whose (sequentially consistent) look still finds it set was
    // queued early enough for that drain to take it.
    if (core_->DrainScheduled.load() || core_->DrainScheduled.exchange(true)) return false;
    core_->PostedWhileScheduled.store(0, std::memory_order_relaxed);
    // Deferred: a main thread dozing in a busy stretch takes the stream in batches.
    mainThread_.QueueDeferred(shared_from_this());
    return true;
  }

  void Run() override {
    // Cleared first: a message posted while this batch runs schedules the next drain.
    core_->DrainScheduled.store(false);
    if (core_->Terminated() || !core_->Enabled()) return;
    // Handed back: the posting thread made the records and lets go of them with its next
    // posts, where its allocator serves their blocks again at once. The batch's room is kept
    // for the next run; taken out meanwhile, in case a handler pumps and runs a drain itself.
    TMessageQueue::TBatch batch = std::move(batch_);
    core_->DeliverBatch(TUIMessageDispatcher::kBatchSize, true, batch);
    batch_ = std::move(batch);
    if (!core_->Terminated() && core_->Enabled() && core_->HasQueued()) Schedule();
  }

 private:
  const std::shared_ptr<TDispatcherCore> core_;
  MainThreadQueue& mainThread_;
  TMessageQueue::TBatch batch_;  // the room of the last batch
};

TUIMessageDispatcher::TUIMessageDispatcher(std::shared_ptr<TMessagingControl> control,
                                           MainThreadQueue* mainThread)
    : TMessageDispatcherBase(std::move(control)),
      mainThread_(mainThread ? mainThread : &MainThreadQueue::Instance()),
      drain_(std::make_shared<TMainThreadDrain>(Core(), *mainThread_)) {}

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
  if (!core->Enqueue(message) || drain_->Schedule()) return;
  // A drain waits already, for a main thread that may be dozing. A burst ends the doze
  // early, before the queue fills up to the messaging gate.
  if (core->PostedWhileScheduled.fetch_add(1, std::memory_order_relaxed) + 1 == kDozeBacklog) {
    mainThread_->WakeDozer();
  }
}

void TUIMessageDispatcher::SetEnabled(bool value) {
  TMessageDispatcherBase::SetEnabled(value);
  if (value && Core()->HasQueued()) drain_->Schedule();
}

}  // namespace quillon
