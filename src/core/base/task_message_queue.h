// A first-in-first-out queue of task messages that any thread may post to: the inbox of a
// worker task, or the queue in which an owner receives its tasks' replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "core/base/event.h"
#include "core/base/task_message.h"

namespace quillon {

class TaskMessageQueue {
 public:
  TaskMessageQueue() = default;
  TaskMessageQueue(const TaskMessageQueue&) = delete;
  TaskMessageQueue& operator=(const TaskMessageQueue&) = delete;

  void Post(TaskMessage message);
  // Takes the oldest message when there is one.
  bool TryTake(TaskMessage& message);
  // Waits up to the time-out for a message and takes it.
  bool Take(TaskMessage& message, uint32_t timeoutMs = INFINITE);
  // Moves every waiting message to the end of `into`, in order.
  void TakeAll(std::deque<TaskMessage>& into);
  void Clear();
  std::size_t Count() const;

  // A manual-reset event that is signalled while messages wait, for WaitForAny. It may also
  // be signalled for a moment after the queue ran empty; the next take resets it.
  TEvent& NotEmpty() noexcept { return notEmpty_; }

 private:
  mutable std::mutex mutex_;
  std::deque<TaskMessage> messages_;
  TEvent notEmpty_{true, false};
};

}  // namespace quillon
