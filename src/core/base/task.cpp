/*
 * Runs named worker threads that either loop over posted messages and timer ticks or run one
 * function, then report their end to an owner's queue. The Task handle and the thread share one
 * TaskContext, whose atomics, events and inbox carry control between them. Make links the two,
 * Start creates the thread and waits for the worker's Initialize, and Run drives the loop, Cleanup
 * and the closing notice. On the owner's thread DeliverTermination joins the ended task, runs its
 * handler and rethrows what ended it. Stack size and cancellation token are fixed once Start has
 * succeeded.
 */
#include "core/base/task.h"

#include <pthread.h>

#include <limits.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <utility>

#include "core/base/errno_text.h"
#include "core/base/task_message_queue.h"
#include "core/base/thread_error.h"

namespace quillon {

namespace {

// Shows the task's name in debuggers and process listings; Linux keeps 15 characters.
void NameCurrentThread(const std::string& name) {
  // Linux refuses a longer name with an error instead of shortening it, so a 20-character name is
  // cut to its first 15 here.
  std::string shortName = name.substr(0, 15);
  pthread_setname_np(pthread_self(), shortName.c_str());
}

// A message loop driven by a plain function.
class FunctionWorker : public TaskWorker {
 public:
  explicit FunctionWorker(Task::MessageHandler handler) : handler_(std::move(handler)) {}
  void HandleMessage(TaskContext& task, TaskMessage& message) override { handler_(task, message); }

 private:
  Task::MessageHandler handler_;
};

}  // namespace

// --- TaskContext ---------------------------------------------------------------------------

TaskContext::TaskContext(std::string name, std::shared_ptr<TaskMessageQueue> owner)
    : name_(std::move(name)),
      token_(std::make_shared<CancellationToken>()),
      inbox_(std::make_shared<TaskMessageQueue>()),
      owner_(owner) {}

bool TaskContext::PostToOwner(int id, std::any payload) {
  // The locked pointer keeps the queue alive for the whole Post, even if the owner lets go of it
  // meanwhile. The sender is locked the same way and is empty once the last Task handle is gone.
  std::shared_ptr<TaskMessageQueue> owner = owner_.lock();
  if (!owner) return false;
  owner->Post(TaskMessage{id, std::move(payload), controller_.lock()});
  return true;
}

void TaskContext::RequestTerminate() {
  // The flag must be set before the event: a loop woken by the event then finds the flag and
  // stops. A body task has no loop to wake and ends early only if it checks TerminateRequested
  // itself.
  terminate_.store(true, std::memory_order_release);
  wake_.SetEvent();
}

// --- Task: creation and control ------------------------------------------------------------

std::shared_ptr<Task> Task::Make(std::shared_ptr<TaskContext> context) {
  // The constructor is private, so make_shared cannot be used. The task owns the context while the
  // context holds the task only weakly; a strong link back would be a cycle that keeps both alive
  // for good.
  std::shared_ptr<Task> task(new Task(context));
  context->controller_ = task;
  return task;
}

std::shared_ptr<Task> Task::Create(std::string name, std::shared_ptr<TaskWorker> worker,
                                   std::shared_ptr<TaskMessageQueue> owner) {
  if (!worker) throw EThreadError("Task \"" + name + "\" was created without a worker");
  std::shared_ptr<TaskContext> context(new TaskContext(std::move(name), std::move(owner)));
  context->worker_ = std::move(worker);
  return Make(std::move(context));
}

std::shared_ptr<Task> Task::Create(std::string name, MessageHandler handler,
                                   std::shared_ptr<TaskMessageQueue> owner) {
  if (!handler) throw EThreadError("Task \"" + name + "\" was created without a message handler");
  // The handler is wrapped as a worker, so both kinds share the message loop and Dispatch.
  return Create(std::move(name), std::make_shared<FunctionWorker>(std::move(handler)),
                std::move(owner));
}

std::shared_ptr<Task> Task::CreateBody(std::string name, Body body,
                                       std::shared_ptr<TaskMessageQueue> owner) {
  if (!body) throw EThreadError("Task \"" + name + "\" was created without a body");
  std::shared_ptr<TaskContext> context(new TaskContext(std::move(name), std::move(owner)));
  // Leaving worker_ empty is what marks a body task: Run then skips Initialize, the message loop
  // and Cleanup.
  context->body_ = std::move(body);
  return Make(std::move(context));
}

Task::~Task() {
  // With joinable_ false there is no thread left to end: the task was never started, or WaitFor
  // has already joined it.
  std::lock_guard lock(threadMutex_);
  if (!joinable_) return;
  context_->RequestTerminate();
  if (IsOwnThread()) {
    // The last handle went away on the task's own thread (a handler dropped it). Joining
    // would wait for ourselves; the thread keeps its context alive and ends on its own.
    pthread_detach(thread_);
    joinable_ = false;
  } else {
    JoinThread();
  }
}

// thread_ holds a meaningful id only while joinable_ is true, so the flag is tested first.
bool Task::IsOwnThread() const { return joinable_ && pthread_equal(thread_, pthread_self()) != 0; }

void Task::JoinThread() {
  pthread_join(thread_, nullptr);
  joinable_ = false;
}

void Task::SetStackSize(std::size_t bytes) {
  if (started_.load()) {
    throw EThreadError("The stack size of task \"" + Name() + "\" cannot change once the task has started");
  }
  // Zero is kept as the mark for the default size, which makes Start leave the attribute alone; a
  // request of 1 byte becomes PTHREAD_STACK_MIN.
  stackSize_ = bytes == 0 ? 0 : std::max<std::size_t>(bytes, PTHREAD_STACK_MIN);
}

void Task::SetTimer(uint32_t intervalMs, int messageId) {
  // The message number is stored before the interval. The loop reads them in the opposite order,
  // so once it sees a new interval it also sees the number that belongs to it.
  context_->timerMessage_.store(messageId, std::memory_order_release);
  context_->timerInterval_.store(intervalMs, std::memory_order_release);
  context_->wake_.SetEvent();
}

void Task::SetCancellationToken(CancellationTokenPtr token) {
  if (started_.load()) {
    throw EThreadError("The cancellation token of task \"" + Name() +
                       "\" cannot change once the task has started");
  }
  // A null token is replaced by a fresh one, so the task has a token to test in either case. The
  // swap takes no lock, which is why it must come before the thread exists.
  context_->token_ = token ? std::move(token) : std::make_shared<CancellationToken>();
}

void Task::SetOnTerminated(TerminatedHandler handler) {
  std::lock_guard lock(handlerMutex_);
  onTerminated_ = std::move(handler);
}

bool Task::Start() {
  {
    // The lock covers creation and both flags, so another thread cannot see thread_ without
    // joinable_. If creation fails, started_ stays false and Start may be called again.
    std::lock_guard lock(threadMutex_);
    if (started_.load()) throw EThreadError("Task \"" + Name() + "\" has already been started");
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int error = stackSize_ != 0 ? pthread_attr_setstacksize(&attributes, stackSize_) : 0;
    // The thread owns its own reference to the context; it is freed by the thread.
    auto* context = new std::shared_ptr<TaskContext>(context_);
    if (error == 0) error = pthread_create(&thread_, &attributes, &Task::ThreadEntry, context);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
      delete context;
      throw EThreadError("Task \"" + Name() + "\" could not start its thread: " + ErrnoText(error));
    }
    joinable_ = true;
    started_.store(true);
  }
  // The wait is outside the lock, so other threads can call Terminate or WaitFor while Initialize
  // still runs. For a body task it ends just before the body begins.
  context_->initialized_.WaitFor(INFINITE);
  return context_->initSucceeded_.load(std::memory_order_acquire);
}

void Task::Post(int id, std::any payload) {
  if (context_->ended_.load(std::memory_order_acquire)) return;
  context_->inbox_->Post(TaskMessage{id, std::move(payload), nullptr});
}

bool Task::Terminate(uint32_t timeoutMs) {
  // The request is never withdrawn, not even when the wait times out. A task terminated before
  // Start still runs Initialize and Cleanup once started, but its loop handles nothing.
  context_->RequestTerminate();
  return WaitFor(timeoutMs);
}

bool Task::WaitFor(uint32_t timeoutMs) {
  if (!started_.load()) return true;
  {
    std::lock_guard lock(threadMutex_);
    if (!joinable_) return true;
    // A task cannot outwait itself.
    if (IsOwnThread()) return context_->finished_.IsSet();
  }
  // The lock is not held during this wait, so several threads can wait at once. Whoever takes the
  // lock first afterwards joins; the others find joinable_ false, since a thread may be joined
  // only once.
  if (context_->finished_.WaitFor(timeoutMs) != wrSignaled) return false;
  std::lock_guard lock(threadMutex_);
  if (joinable_) JoinThread();  // the thread is past its last step: this is at once
  return true;
}

std::exception_ptr Task::FatalException() const {
  std::lock_guard lock(context_->mutex_);
  return context_->fatal_;
}

std::exception_ptr Task::DetachException() {
  std::lock_guard lock(context_->mutex_);
  // The exchange leaves null behind, so a second call, or the check at the end of
  // DeliverTermination, finds nothing to raise again.
  return std::exchange(context_->fatal_, nullptr);
}

void Task::DeliverTermination(TaskMessage& notice, const TerminatedHandler& fallback) {
  Task* task = notice.sender.get();
  if (!task) {
    const auto* error = std::any_cast<std::exception_ptr>(&notice.payload);
    if (error && *error) std::rethrow_exception(*error);
    return;
  }
  // The notice is posted after finished_ is set, so this wait is short; it also joins the thread
  // before the handler runs.
  task->WaitFor(INFINITE);
  TerminatedHandler handler;
  {
    std::lock_guard lock(task->handlerMutex_);
    // The handler is copied and called without the lock, so it may itself call SetOnTerminated
    // without a deadlock.
    handler = task->onTerminated_;
  }
  if (!handler) handler = fallback;
  if (handler) handler(*task);
  if (std::exception_ptr error = task->DetachException()) std::rethrow_exception(error);
}

// --- Task: the thread ----------------------------------------------------------------------

void* Task::ThreadEntry(void* context) {
  // Takes over the heap-allocated pointer that Start made. Its reference moves into Run, so the
  // context outlives the Task handle for as long as the thread needs it.
  std::unique_ptr<std::shared_ptr<TaskContext>> owned(static_cast<std::shared_ptr<TaskContext>*>(context));
  Run(std::move(*owned));
  return nullptr;
}

void Task::Run(std::shared_ptr<TaskContext> context) {
  TaskContext& task = *context;
  NameCurrentThread(task.name_);

  std::exception_ptr error;
  bool initialized = false;
  try {
    if (task.worker_) task.worker_->Initialize(task);
    initialized = true;
    // The result is stored before the event is set, because Start reads it as soon as it wakes.
    task.initSucceeded_.store(true, std::memory_order_release);
    task.initialized_.SetEvent();
    if (task.worker_) {
      RunMessageLoop(task);
    } else {
      task.body_(task);
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (!initialized) {
    // Initialize raised. The event is still set, or Start would wait forever; initSucceeded_ stays
    // false, so Start returns false.
    task.initialized_.SetEvent();
  } else if (task.worker_) {
    try {
      task.worker_->Cleanup(task);
    } catch (...) {
      if (!error) error = std::current_exception();  // the first failure is the one that counts
    }
  }

  // From here Post drops new messages, and then those still waiting are discarded.
  task.ended_.store(true, std::memory_order_release);
  task.inbox_->Clear();
  // The exception moves on whole, never copied: whoever receives it then holds the only
  // reference, so it is freed on the thread that handles it.
  std::shared_ptr<TaskMessageQueue> owner = task.owner_.lock();
  std::shared_ptr<Task> controller = task.controller_.lock();
  std::exception_ptr carried;  // for an owner that has let go of the task
  if (controller) {
    std::lock_guard lock(task.mutex_);
    // The exception is in place before finished_ is set, so a caller whose WaitFor returned true
    // can read it with FatalException.
    task.fatal_ = std::move(error);
  } else {
    carried = std::move(error);
  }
  task.finished_.SetEvent();
  // The controller moves into the notice and keeps the Task alive until the owner has dealt with
  // it. Without an owner, that reference is released when Run returns.
  if (owner) owner->Post(TaskMessage{kTaskTerminatedMessage, std::move(carried), std::move(controller)});
}

void Task::RunMessageLoop(TaskContext& task) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;

  // A whole inbox is taken under one lock and then worked off one message per pass, so termination
  // and the timer are checked in between. Messages left here on termination are destroyed with the
  // batch.
  std::deque<TaskMessage> batch;
  TEvent* wakers[] = {&task.inbox_->NotEmpty(), &task.wake_};
  uint32_t interval = 0;
  Clock::time_point nextTick;

  while (!task.TerminateRequested()) {
    const uint32_t wanted = task.timerInterval_.load(std::memory_order_acquire);
    Clock::time_point now;
    if (wanted != 0 || interval != 0) now = Clock::now();
    // Only a changed interval restarts the countdown. Setting the same interval again keeps the
    // next tick's time, though a new message number applies from that tick on.
    if (wanted != interval) {
      interval = wanted;
      nextTick = now + milliseconds(interval);
    }
    // With an interval of 100, a tick handled from 100 to 350 is followed by one at 350, and the
    // next falls due at 450.
    if (interval != 0 && now >= nextTick) {
      // Counted from this tick, so ticks never come closer than the interval, also after a
      // handler overran it (no burst of missed ones).
      nextTick = now + milliseconds(interval);
      TaskMessage tick{task.timerMessage_.load(std::memory_order_acquire), {}, nullptr};
      task.worker_->HandleMessage(task, tick);
      continue;
    }

    if (batch.empty()) task.inbox_->TakeAll(batch);
    if (!batch.empty()) {
      TaskMessage message = std::move(batch.front());
      batch.pop_front();
      Dispatch(task, message);
      continue;
    }

    uint32_t wait = INFINITE;
    if (interval != 0) {
      // Rounding up keeps the loop from waking just before the tick: with 0.4 ms left it waits 1
      // ms, where rounding down would give 0 and make it spin.
      wait = static_cast<uint32_t>(std::chrono::ceil<milliseconds>(nextTick - now).count());
    }
    // Which event ended the wait does not matter, since the next pass checks the flag, the timer
    // and the inbox afresh.
    WaitForAny(wakers, wait);
  }
}

void Task::Dispatch(TaskContext& task, TaskMessage& message) {
  if (message.id != kTaskTerminatedMessage) {
    task.worker_->HandleMessage(task, message);
    return;
  }
  // A task this one owns has ended. Without a handler of its own, the notice goes to the
  // worker like any message; an exception nobody detached ends this task in turn.
  DeliverTermination(message, [&task, &message](Task&) { task.worker_->HandleMessage(task, message); });
}

}  // namespace quillon
