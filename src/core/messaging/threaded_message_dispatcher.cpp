#include "core/messaging/threaded_message_dispatcher.h"

#include "core/base/wake_signal.h"
#include "core/messaging/dispatcher_core.h"
#include "core/messaging/messaging_control.h"

namespace quillon {

namespace {

void RunDispatcherThread(const std::shared_ptr<TDispatcherCore>& core) {
  // A handler that posts must not wait for consumers: it is one of them.
  TMessagingControl::ExemptCurrentThread();
  // Its dozes are timed to end before posters must wake it; the default slack of a timed
  // sleep is longer than many a doze.
  TWakeSignal::SharpenDeadlinesOfThisThread();
  TMessageQueue::TBatch batch;
  batch.reserve(TThreadedMessageDispatcher::kBatchSize);
  while (core->WaitForWork()) {
    while (!core->Terminated() &&
           core->DeliverBatch(TThreadedMessageDispatcher::kBatchSize, false, batch) != 0) {
    }
  }
  core->ReleaseSpent();
}

}  // namespace

TThreadedMessageDispatcher::TThreadedMessageDispatcher(std::shared_ptr<TMessagingControl> control)
    : TMessageDispatcherBase(std::move(control)), FThread(RunDispatcherThread, Core()) {}

TThreadedMessageDispatcher::~TThreadedMessageDispatcher() {
  const auto& core = Core();
  core->SetEnabled(false);
  core->Terminate();  // first, so the thread takes no further message
  core->SetTarget(nullptr);
  // The channel no longer holds this dispatcher (it would be alive otherwise): only the
  // link remains to drop.
  core->SetChannel({});
  if (FThread.get_id() == std::this_thread::get_id()) {
    // Released from inside one of its own handlers: the thread ends on its own when the
    // handler returns, and keeps the shared state alive until then.
    FThread.detach();
  } else {
    FThread.join();
  }
  core->ReleaseQueued();
}

void TThreadedMessageDispatcher::PostMessage(const std::shared_ptr<IMessage>& message) {
  Core()->Enqueue(message);
}

}  // namespace quillon
