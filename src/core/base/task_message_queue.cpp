#include "core/base/task_message_queue.h"

#include <chrono>
#include <utility>

namespace quillon {

// The event is set outside the queue's lock, so a woken taker does not run into it. A set
// that comes late (after a taker emptied the queue) only wakes someone for nothing: every
// taker that finds the queue empty resets the event under the lock. A reset can never hide
// a message, because the push that follows it sets the event afterwards.
void TaskMessageQueue::Post(TaskMessage message) {
  bool wasEmpty;
  {
    std::lock_guard lock(mutex_);
    wasEmpty = messages_.empty();
    messages_.push_back(std::move(message));
  }
  if (wasEmpty) notEmpty_.SetEvent();
}

bool TaskMessageQueue::TryTake(TaskMessage& message) {
  TaskMessage taken;
  {
    std::lock_guard lock(mutex_);
    if (messages_.empty()) {
      notEmpty_.ResetEvent();
      return false;
    }
    taken = std::move(messages_.front());
    messages_.pop_front();
    if (messages_.empty()) notEmpty_.ResetEvent();
  }
  // What `message` held before is released outside the lock: a payload may own a task whose
  // end posts to this very queue.
  message = std::move(taken);
  return true;
}

bool TaskMessageQueue::Take(TaskMessage& message, uint32_t timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (TryTake(message)) return true;
    uint32_t wait = INFINITE;
    if (timeoutMs != INFINITE) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() < 0) return false;
      wait = static_cast<uint32_t>(left.count());
    }
    // Another taker may win the message the event announced; then the event is reset again
    // and the next round waits anew.
    if (notEmpty_.WaitFor(wait) == wrTimeout) return TryTake(message);
  }
}

void TaskMessageQueue::TakeAll(std::deque<TaskMessage>& into) {
  std::lock_guard lock(mutex_);
  if (messages_.empty()) {
    notEmpty_.ResetEvent();
    return;
  }
  if (into.empty()) {
    into.swap(messages_);
  } else {
    for (TaskMessage& message : messages_) into.push_back(std::move(message));
    messages_.clear();
  }
  notEmpty_.ResetEvent();
}

void TaskMessageQueue::Clear() {
  std::deque<TaskMessage> dropped;  // destroyed outside the lock: payloads may own tasks
  {
    std::lock_guard lock(mutex_);
    dropped.swap(messages_);
    notEmpty_.ResetEvent();
  }
}

std::size_t TaskMessageQueue::Count() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

}  // namespace quillon
