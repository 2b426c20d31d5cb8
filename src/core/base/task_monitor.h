// The owner's end of its tasks on a thread without a message loop of its own (the host): the
// tasks' replies and ends wait in the monitor's queue until Pump hands them over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/base/event.h"
#include "core/base/task_message.h"

namespace quillon {

class TaskMessageQueue;

class TaskMonitor {
 public:
  using MessageHandler = std::function<void(TaskMessage& message)>;
  using TerminatedHandler = std::function<void(Task& task)>;

  explicit TaskMonitor(MessageHandler onMessage = {}, TerminatedHandler onTerminated = {});
  TaskMonitor(const TaskMonitor&) = delete;
  TaskMonitor& operator=(const TaskMonitor&) = delete;

  // Give this as the owner when creating a task.
  const std::shared_ptr<TaskMessageQueue>& Queue() const noexcept { return queue_; }
  // Signalled while something waits for Pump; for WaitForAny beside other work.
  TEvent& Pending() noexcept;

  // Hands over, on the calling thread, the messages that wait at the call: replies go to
  // onMessage; a task's end goes to the task's own termination handler, or else onTerminated,
  // and then an exception that ended the task and that no handler detached is raised here.
  // When a handler raises, the messages after it stay for the next call. Answers how many
  // messages were handed over.
  std::size_t Pump();
  // Waits until a message waits; true when one does (or did a moment ago).
  bool WaitFor(uint32_t timeoutMs = INFINITE);

 private:
  const std::shared_ptr<TaskMessageQueue> queue_;
  MessageHandler onMessage_;
  TerminatedHandler onTerminated_;
};

}  // namespace quillon
