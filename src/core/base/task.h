// A worker task: a named thread that handles the messages posted to it one at a time, in
// arrival order. Its owner receives its replies, its end and any exception that ended it.
#pragma once

#include <pthread.h>

#include <any>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/base/cancellation_token.h"
#include "core/base/event.h"
#include "core/base/task_message.h"

namespace quillon {

class Task;
class TaskContext;
class TaskMessageQueue;

// The object a message-loop task runs; every call comes on the task's own thread.
class TaskWorker {
 public:
  virtual ~TaskWorker() = default;
  // Runs before the first message; Task::Start waits for it.
  virtual void Initialize(TaskContext& /*task*/) {}
  virtual void HandleMessage(TaskContext& task, TaskMessage& message) = 0;
  // Runs after the last message when Initialize succeeded, also when a handler raised.
  virtual void Cleanup(TaskContext& /*task*/) {}
};

// The task as its own thread sees it. It is also the endpoint through which another thread
// may post to the task's owner on the task's behalf: Task::Context hands it out.
class TaskContext {
 public:
  TaskContext(const TaskContext&) = delete;
  TaskContext& operator=(const TaskContext&) = delete;

  const std::string& Name() const noexcept { return name_; }
  const CancellationTokenPtr& GetCancellationToken() const noexcept { return token_; }
  // Whether Terminate was called; a long handler may give up early when it sees this.
  bool TerminateRequested() const noexcept { return terminate_.load(std::memory_order_acquire); }
  // Posts to the owner with this task as the sender; false when there is no owner any more.
  // Safe on any thread. Hand an exception_ptr over with std::move, so that the receiver holds
  // the only reference.
  bool PostToOwner(int id, std::any payload = {});
  // The task's inbox. Given as the owner of tasks this task creates, it makes their replies
  // and their ends arrive on this task's thread.
  const std::shared_ptr<TaskMessageQueue>& Inbox() const noexcept { return inbox_; }

 private:
  friend class Task;
  TaskContext(std::string name, std::shared_ptr<TaskMessageQueue> owner);
  void RequestTerminate();

  const std::string name_;
  CancellationTokenPtr token_;
  const std::shared_ptr<TaskMessageQueue> inbox_;
  const std::weak_ptr<TaskMessageQueue> owner_;  // weak: an owner's queue may hold this task
  std::weak_ptr<Task> controller_;

  std::shared_ptr<TaskWorker> worker_;          // a message-loop task runs this...
  std::function<void(TaskContext&)> body_;      // ...a body task this, once

  std::atomic<bool> terminate_{false};
  std::atomic<bool> ended_{false};
  TEvent wake_{false, false};  // pulses the message loop on Terminate and timer changes
  std::atomic<uint32_t> timerInterval_{0};
  std::atomic<int> timerMessage_{0};
  std::atomic<bool> initSucceeded_{false};
  TEvent initialized_{true, false};
  TEvent finished_{true, false};

  mutable std::mutex mutex_;
  std::exception_ptr fatal_;  // guarded by mutex_
};

// The owner's handle on a task (its controller). Dropping the last handle terminates the task
// and waits for its thread.
class Task {
 public:
  using MessageHandler = std::function<void(TaskContext& task, TaskMessage& message)>;
  using Body = std::function<void(TaskContext& task)>;
  using TerminatedHandler = std::function<void(Task& task)>;

  // A task that runs `worker`'s message loop. `owner` receives the task's replies and the
  // notice of its end (kTaskTerminatedMessage); without one they are dropped and an exception
  // that ends the task stays in FatalException.
  static std::shared_ptr<Task> Create(std::string name, std::shared_ptr<TaskWorker> worker,
                                      std::shared_ptr<TaskMessageQueue> owner = {});
  static std::shared_ptr<Task> Create(std::string name, MessageHandler handler,
                                      std::shared_ptr<TaskMessageQueue> owner = {});
  // A task that runs `body` once and ends; it has no message loop, so it sees no timer.
  static std::shared_ptr<Task> CreateBody(std::string name, Body body,
                                          std::shared_ptr<TaskMessageQueue> owner = {});
  ~Task();

  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  const std::string& Name() const noexcept { return context_->Name(); }
  std::shared_ptr<TaskContext> Context() const noexcept { return context_; }

  // Makes the task handle a message `messageId` every `intervalMs` ms; 0 stops the timer.
  void SetTimer(uint32_t intervalMs, int messageId);
  // The stack size of the task's thread in bytes (raised to the system's minimum); 0, the
  // default, keeps the system's default size. Deeply nested runs need more. Only before Start.
  void SetStackSize(std::size_t bytes);
  std::size_t GetStackSize() const noexcept { return stackSize_; }
  // Shares another token (so the task cancels with it); only before Start.
  void SetCancellationToken(CancellationTokenPtr token);
  const CancellationTokenPtr& GetCancellationToken() const noexcept {
    return context_->GetCancellationToken();
  }
  // What the owner runs, on its own thread, when the task's end reaches it (see DeliverTermination).
  void SetOnTerminated(TerminatedHandler handler);

  // Starts the thread and waits until the worker's Initialize has run: true when it
  // succeeded, false when it raised (the exception then ends the task like any other).
  bool Start();
  // Queues a message for the task; a message to a task that has ended is dropped.
  void Post(int id, std::any payload = {});
  // Asks the task to stop after the message it is handling (the rest are dropped) and waits
  // up to the time-out for it to end: true when it has ended.
  bool Terminate(uint32_t timeoutMs = INFINITE);
  // Waits up to the time-out for the task to end; true when it has (or never started).
  bool WaitFor(uint32_t timeoutMs = INFINITE);
  bool Finished() const { return context_->finished_.IsSet(); }

  // The exception that ended the task, if any, and its removal, so that it is raised once.
  std::exception_ptr FatalException() const;
  std::exception_ptr DetachException();

  // Called by an owner on its own thread for a kTaskTerminatedMessage notice: waits for the
  // task's thread, runs the task's own termination handler (or else `fallback`), then raises
  // the exception that ended the task if no handler detached it. A notice that names no task
  // (its last handle went while it ended) raises the exception it carries.
  static void DeliverTermination(TaskMessage& notice, const TerminatedHandler& fallback = {});

 private:
  explicit Task(std::shared_ptr<TaskContext> context) : context_(std::move(context)) {}
  static std::shared_ptr<Task> Make(std::shared_ptr<TaskContext> context);
  static void Run(std::shared_ptr<TaskContext> context);
  static void* ThreadEntry(void* context);
  // With threadMutex_ held.
  bool IsOwnThread() const;
  void JoinThread();
  static void RunMessageLoop(TaskContext& task);
  static void Dispatch(TaskContext& task, TaskMessage& message);

  const std::shared_ptr<TaskContext> context_;
  std::atomic<bool> started_{false};
  std::size_t stackSize_ = 0;
  std::mutex threadMutex_;
  // A POSIX thread, so that its attributes (the stack size) can be chosen.
  pthread_t thread_{};     // guarded by threadMutex_
  bool joinable_ = false;  // guarded by threadMutex_
  std::mutex handlerMutex_;
  TerminatedHandler onTerminated_;  // guarded by handlerMutex_
};

}  // namespace quillon
