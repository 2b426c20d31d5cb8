#include "core/base/main_thread_queue.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <exception>
#include <iterator>
#include <utility>

#include "core/base/thread_error.h"

namespace quillon {

namespace {

int CurrentThreadId() {
  thread_local const int id = static_cast<int>(::syscall(SYS_gettid));
  return id;
}

}  // namespace

// One Synchronize call: the caller waits here until the main thread has run the work or the
// queue has gone. An exception moves over whole, so only the caller ever holds it.
struct MainThreadQueue::SyncCall {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool abandoned = false;
  std::exception_ptr error;

  void Finish(std::exception_ptr raised, bool dropped) {
    {
      std::lock_guard lock(mutex);
      error = std::move(raised);
      done = !dropped;
      abandoned = dropped;
    }
    finished.notify_all();
  }
};

MainThreadQueue::MainThreadQueue() : boundThread_(CurrentThreadId()) {}

MainThreadQueue::MainThreadQueue(int boundThread) : boundThread_(boundThread) {}

MainThreadQueue::~MainThreadQueue() {
  for (Item& item : items_) {
    if (item.call) item.call->Finish(nullptr, true);
  }
}

MainThreadQueue& MainThreadQueue::Instance() {
  // The initial thread's id is the process id, whichever thread asks first.
  static MainThreadQueue* const instance = new MainThreadQueue(static_cast<int>(::getpid()));
  return *instance;
}

void MainThreadQueue::BindToCurrentThread() { boundThread_.store(CurrentThreadId()); }

bool MainThreadQueue::IsMainThread() const { return boundThread_.load() == CurrentThreadId(); }

void MainThreadQueue::Enqueue(Item item, bool deferred) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
    // The dozer looks at the queue when its doze ends: waking it would cost the poster a system
    // call and the main thread a trip through the scheduler for each message of a stream.
    wake = !(deferred && dozing_);
  }
  if (wake) pending_.SetEvent();
}

void MainThreadQueue::Queue(std::function<void()> work) {
  if (work) Enqueue(Item{std::move(work), nullptr, nullptr});
}

void MainThreadQueue::QueueDeferred(std::function<void()> work) {
  if (work) Enqueue(Item{std::move(work), nullptr, nullptr}, true);
}

void MainThreadQueue::QueueDeferred(std::shared_ptr<TMainThreadWork> work) {
  if (work) Enqueue(Item{nullptr, std::move(work), nullptr}, true);
}

void MainThreadQueue::WakeDozer() {
  {
    std::lock_guard lock(mutex_);
    if (!dozing_ || items_.empty()) {
      dozing_ = false;
      return;
    }
    dozing_ = false;
  }
  pending_.SetEvent();
}

void MainThreadQueue::SetDozing(bool dozing) {
  bool wake;
  {
    // Under the lock, like every post: deferred work either saw the doze end or is seen here.
    std::lock_guard lock(mutex_);
    dozing_ = dozing;
    wake = !dozing && !items_.empty();
  }
  if (wake) pending_.SetEvent();
}

void MainThreadQueue::Synchronize(std::function<void()> work) {
  if (!work) return;
  if (IsMainThread()) {
    work();
    return;
  }
  auto call = std::make_shared<SyncCall>();
  Enqueue(Item{std::move(work), nullptr, call});
  std::exception_ptr error;
  {
    std::unique_lock lock(call->mutex);
    call->finished.wait(lock, [&] { return call->done || call->abandoned; });
    if (call->abandoned) {
      throw EThreadError("The main thread queue was destroyed before a synchronised call could run");
    }
    error = std::move(call->error);
  }
  if (error) std::rethrow_exception(error);
}

void MainThreadQueue::Run(Item& item) {
  if (!item.call) {
    if (item.task) {
      item.task->Run();
    } else {
      item.work();
    }
    return;
  }
  std::exception_ptr error;
  try {
    item.work();
  } catch (...) {
    error = std::current_exception();
  }
  item.call->Finish(std::move(error), false);  // raised again in the waiting caller
}

std::size_t MainThreadQueue::Pump() {
  if (!IsMainThread()) throw EThreadError("The main thread queue can only be pumped on its main thread");
  // Only what waits now: work that queues more work cannot hold the caller here forever. It is
  // taken in one piece, for one lock a call rather than one an item.
  std::vector<Item> batch = std::move(spare_);
  batch.clear();
  {
    std::lock_guard lock(mutex_);
    batch.swap(items_);
    // The event is signalled outside the lock, so a signal may come after the work it was for
    // has run: it must not leave the main thread looking at an empty queue again and again.
    pending_.ResetEvent();
  }
  std::size_t ran = 0;
  while (ran < batch.size()) {
    Item item = std::move(batch[ran++]);
    try {
      Run(item);
    } catch (...) {
      // The work after the failed item waits for the next call, before what came meanwhile.
      if (ran < batch.size()) {
        {
          std::lock_guard lock(mutex_);
          items_.insert(items_.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(ran)),
                        std::make_move_iterator(batch.end()));
        }
        pending_.SetEvent();
      }
      batch.clear();
      spare_ = std::move(batch);
      throw;
    }
  }
  batch.clear();
  spare_ = std::move(batch);
  return ran;
}

std::size_t MainThreadQueue::Count() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace quillon
