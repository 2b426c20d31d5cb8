// Work for the host's main thread: other threads queue it, or hand it over and wait
// (Synchronize); it runs only inside Pump, on the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/base/event.h"

namespace quillon {

// Work that a poster hands to the main thread again and again, such as a drain: the queue
// holds a counted reference to it each time, so queuing it allocates nothing.
class TMainThreadWork {
 public:
  virtual ~TMainThreadWork() = default;
  virtual void Run() = 0;
};

class MainThreadQueue {
 public:
  // Bound to the constructing thread.
  MainThreadQueue();
  // Work that never ran is dropped; a thread still waiting in Synchronize gets EThreadError.
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // The process's queue, bound to the process's initial thread. It is never destroyed, so
  // threads that outlive main() never touch a dead queue.
  static MainThreadQueue& Instance();

  // Makes the calling thread the main thread of this queue.
  void BindToCurrentThread();
  bool IsMainThread() const;

  // Runs `work` at the next Pump; an exception it raises comes out of that Pump.
  void Queue(std::function<void()> work);
  // Like Queue, for work that comes in streams and may run a moment late: while the main
  // thread dozes, it waits for the doze to end (or for WakeDozer) instead of waking it.
  void QueueDeferred(std::function<void()> work);
  void QueueDeferred(std::shared_ptr<TMainThreadWork> work);
  // Ends a doze early: deferred work has piled up.
  void WakeDozer();
  // For the main thread's wait loop in a busy stretch, around a short timed wait: while it
  // dozes, deferred work leaves Pending() alone; ending the doze signals it for what came.
  void SetDozing(bool dozing);
  // Runs `work` on the main thread and returns when it has run, raising what it raised. On
  // the main thread itself it runs at once. The main thread must keep pumping meanwhile.
  void Synchronize(std::function<void()> work);

  // Runs the work that waits at the call, in order; only on the main thread (EThreadError
  // elsewhere). When queued work raises, the work after it stays for the next call.
  // Answers how many items ran.
  std::size_t Pump();
  std::size_t Count() const;
  // Signalled while work waits (a signal may outlast the work it came for until the next
  // Pump); for WaitForAny beside other events.
  TEvent& Pending() noexcept { return pending_; }

 private:
  struct SyncCall;
  struct Item {
    std::function<void()> work;
    std::shared_ptr<TMainThreadWork> task;  // in place of work
    std::shared_ptr<SyncCall> call;  // set for Synchronize: the caller waits on it
  };

  explicit MainThreadQueue(int boundThread);
  void Enqueue(Item item, bool deferred = false);
  static void Run(Item& item);

  std::atomic<int> boundThread_;  // the kernel's thread id: comparable from any thread
  mutable std::mutex mutex_;
  std::vector<Item> items_;
  // The main thread's own: the list the last Pump emptied, handed to items_ by the next, so
  // that posts find room made already.
  std::vector<Item> spare_;
  // Reset only under mutex_, with the queue empty; set after the lock is let go, so that the
  // main thread it wakes does not run into the lock the waker still holds.
  TEvent pending_{true, false};
  // Under mutex_. Deferred work that came while it was set may wait with pending_ reset.
  bool dozing_ = false;
};

}  // namespace quillon
