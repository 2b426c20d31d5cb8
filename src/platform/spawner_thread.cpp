#include "platform/spawner_thread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace quillon {

namespace {

struct TJob {
  const std::function<void()>* Run;
  std::exception_ptr Failure;
  bool Done = false;
};

class TSpawnerThread {
 public:
  TSpawnerThread() { std::thread([this] { Serve(); }).detach(); }

  void Run(const std::function<void()>& job) {
    TJob entry{&job, nullptr, false};
    std::unique_lock lock(lock_);
    jobs_.push_back(&entry);
    changed_.notify_all();
    changed_.wait(lock, [&] { return entry.Done; });
    if (entry.Failure) std::rethrow_exception(entry.Failure);
  }

 private:
  [[noreturn]] void Serve() {
    std::unique_lock lock(lock_);
    for (;;) {
      changed_.wait(lock, [this] { return !jobs_.empty(); });
      TJob* job = jobs_.front();
      jobs_.pop_front();
      lock.unlock();
      try {
        (*job->Run)();
      } catch (...) {
        job->Failure = std::current_exception();
      }
      lock.lock();
      job->Done = true;
      changed_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<TJob*> jobs_;
};

}  // namespace

void RunOnSpawnerThread(const std::function<void()>& job) {
  // Never destroyed: the thread must outlive every child it started, to the process's end.
  static TSpawnerThread* const spawner = new TSpawnerThread;
  spawner->Run(job);
}

}  // namespace quillon
