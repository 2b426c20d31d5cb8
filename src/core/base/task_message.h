// One message to or from a worker task: a number and an optional payload. Messages a task
// sends to its owner also name the task they came from.
#pragma once

#include <any>
#include <memory>

namespace quillon {

class Task;

struct TaskMessage {
  int id = 0;
  std::any payload;
  // The task that posted this to its owner; empty on messages posted to a task, and when
  // the task's controller is gone.
  std::shared_ptr<Task> sender;
};

// The notice a task posts to its owner when it has ended. It lies above every 16-bit message
// number, so it never meets a number that callers choose.
inline constexpr int kTaskTerminatedMessage = 0x10000;

}  // namespace quillon
