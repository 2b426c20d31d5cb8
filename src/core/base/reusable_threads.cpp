#include "core/base/reusable_threads.h"

#include <pthread.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/base/errno_text.h"
#include "core/base/error_info.h"
#include "core/base/exception.h"

namespace quillon {

class TReusableThreadJob {
 public:
  explicit TReusableThreadJob(std::function<void()> work) : work_(std::move(work)) {}

  void Run() {
    work_();
    // Its captures go with the thread's last use of them, before the waiter hears of the end.
    work_ = nullptr;
  }

  void MarkDone() {
    std::lock_guard lock(lock_);
    done_ = true;
    ended_.notify_all();
  }

  void Wait() {
    std::unique_lock lock(lock_);
    ended_.wait(lock, [this] { return done_; });
  }

 private:
  std::function<void()> work_;
  std::mutex lock_;
  std::condition_variable ended_;
  bool done_ = false;  // guarded by lock_
};

void TReusableThreadHandle::Wait() {
  if (job_) job_->Wait();
}

namespace {

// One parked thread: its next job arrives here.
struct TParkedThread {
  std::shared_ptr<TReusableThreadJob> job;  // guarded by the pool's lock
  std::condition_variable wake;
};

class TThreadPool {
 public:
  static TThreadPool& Instance() {
    // Never destroyed: parked threads wait on its lock until the process ends.
    static auto* pool = new TThreadPool();
    return *pool;
  }

  TReusableThreadHandle Run(std::size_t stackSize, std::function<void()> work) {
    auto job = std::make_shared<TReusableThreadJob>(std::move(work));
    {
      std::lock_guard lock(lock_);
      auto& idle = idle_[stackSize];
      if (!idle.empty()) {
        TParkedThread* parked = idle.back();
        idle.pop_back();
        --idleCount_;
        parked->job = job;
        parked->wake.notify_one();
        return TReusableThreadHandle(job);
      }
    }
    Start(stackSize, job);
    return TReusableThreadHandle(job);
  }

  std::size_t IdleCount() {
    std::lock_guard lock(lock_);
    return idleCount_;
  }

 private:
  struct TStart {
    TThreadPool* pool;
    std::size_t stackSize;
    std::shared_ptr<TReusableThreadJob> job;
  };

  void Start(std::size_t stackSize, std::shared_ptr<TReusableThreadJob> job) {
    auto* start = new TStart{this, stackSize, std::move(job)};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int error = stackSize != 0 ? pthread_attr_setstacksize(&attributes, stackSize) : 0;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (error == 0) error = pthread_create(&thread, &attributes, &TThreadPool::ThreadEntry, start);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
      delete start;
      throw Exception(std::string("Unable to start a thread: ") + ErrnoText(error));
    }
  }

  static void* ThreadEntry(void* argument) {
    std::unique_ptr<TStart> start(static_cast<TStart*>(argument));
    start->pool->Serve(start->stackSize, std::move(start->job));
    return nullptr;
  }

  void Serve(std::size_t stackSize, std::shared_ptr<TReusableThreadJob> job) {
    TParkedThread parked;
    while (job) {
      // Each job starts as on a thread of its own: nothing a former job left behind reaches it.
      TErrorInfo leftOver;
      GetErrorInfo(leftOver);
      job->Run();
      // Parked before the waiter hears of the end, so a job started after the wait finds the
      // thread idle.
      std::unique_lock lock(lock_);
      const bool park = idleCount_ < kIdleReusableThreadLimit;
      if (park) {
        idle_[stackSize].push_back(&parked);
        ++idleCount_;
      }
      lock.unlock();
      job->MarkDone();
      job.reset();
      if (!park) return;
      lock.lock();
      parked.wake.wait(lock, [&] { return parked.job != nullptr; });
      job = std::move(parked.job);
    }
  }

  std::mutex lock_;
  std::map<std::size_t, std::vector<TParkedThread*>> idle_;  // guarded by lock_
  std::size_t idleCount_ = 0;                                // guarded by lock_
};

}  // namespace

TReusableThreadHandle RunOnReusableThread(std::size_t stackSize, std::function<void()> job) {
  return TThreadPool::Instance().Run(stackSize, std::move(job));
}

std::size_t IdleReusableThreadCount() { return TThreadPool::Instance().IdleCount(); }

}  // namespace quillon
