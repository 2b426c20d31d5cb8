#include "core/base/main_thread_queue.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

#include "core/base/thread_error.h"

namespace quillon {

namespace {

int CurrentThreadId() {
  thread_local const int id = static_cast<int>(::syscall(SYS_gettid));
  return id;
}

}  // namespace

MainThreadQueue::MainThreadQueue() : boundThread_(CurrentThreadId()) {}

MainThreadQueue::MainThreadQueue(int boundThread) : boundThread_(boundThread) {}

MainThreadQueue::~MainThreadQueue() = default;  // dropping an unkept promise breaks it

MainThreadQueue& MainThreadQueue::Instance() {
  // The initial thread's id is the process id, whichever thread asks first.
  static MainThreadQueue* const instance = new MainThreadQueue(static_cast<int>(::getpid()));
  return *instance;
}

void MainThreadQueue::BindToCurrentThread() { boundThread_.store(CurrentThreadId()); }

bool MainThreadQueue::IsMainThread() const { return boundThread_.load() == CurrentThreadId(); }

void MainThreadQueue::Enqueue(Item item) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(item));
  pending_.SetEvent();
}

void MainThreadQueue::Queue(std::function<void()> work) {
  if (work) Enqueue(Item{std::move(work), nullptr});
}

void MainThreadQueue::Synchronize(std::function<void()> work) {
  if (!work) return;
  if (IsMainThread()) {
    work();
    return;
  }
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  Enqueue(Item{std::move(work), std::move(done)});
  try {
    finished.get();
  } catch (const std::future_error& error) {
    if (error.code() != std::future_errc::broken_promise) throw;
    throw EThreadError("The main thread queue was destroyed before a synchronised call could run");
  }
}

std::size_t MainThreadQueue::Pump() {
  if (!IsMainThread()) throw EThreadError("The main thread queue can only be pumped on its main thread");
  // Only what waits now: work that queues more work cannot hold the caller here forever.
  std::size_t budget = Count();
  std::size_t ran = 0;
  while (budget-- > 0) {
    Item item;
    {
      std::lock_guard lock(mutex_);
      if (items_.empty()) break;
      item = std::move(items_.front());
      items_.pop_front();
      if (items_.empty()) pending_.ResetEvent();
    }
    ++ran;
    if (!item.done) {
      item.work();
      continue;
    }
    try {
      item.work();
      item.done->set_value();
    } catch (...) {
      item.done->set_exception(std::current_exception());  // raised again in the waiting caller
    }
  }
  return ran;
}

std::size_t MainThreadQueue::Count() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace quillon
