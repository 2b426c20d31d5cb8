#include "core/base/task_monitor.h"

#include <algorithm>
#include <utility>

#include "core/base/task.h"
#include "core/base/task_message_queue.h"

namespace quillon {

TaskMonitor::TaskMonitor(MessageHandler onMessage, TerminatedHandler onTerminated)
    : queue_(std::make_shared<TaskMessageQueue>()),
      onMessage_(std::move(onMessage)),
      onTerminated_(std::move(onTerminated)) {}

TEvent& TaskMonitor::Pending() noexcept { return queue_->NotEmpty(); }

std::size_t TaskMonitor::Pump() {
  // Only what waits now: a task that keeps posting cannot hold the caller here forever.
  // At least one look, which also clears a Pending() signal that outlived the messages.
  const std::size_t budget = std::max<std::size_t>(queue_->Count(), 1);
  std::size_t handled = 0;
  TaskMessage message;
  while (handled < budget && queue_->TryTake(message)) {
    ++handled;
    if (message.id == kTaskTerminatedMessage) {
      Task::DeliverTermination(message, onTerminated_);
    } else if (onMessage_) {
      onMessage_(message);
    }
  }
  return handled;
}

bool TaskMonitor::WaitFor(uint32_t timeoutMs) { return queue_->NotEmpty().WaitFor(timeoutMs) == wrSignaled; }

}  // namespace quillon
