#include "platform/filesystem/copy_pipeline.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace quillon {
namespace {

// A small file's copy is mostly the kernel's work on its names and inodes, which runs on
// several cores at once; more workers than this gain little and crowd a busy machine.
constexpr size_t kMostWorkers = 4;
// How often the progress of a long copy waited for is told.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

}  // namespace

size_t TCopyPipeline::DefaultWorkers() {
  return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMostWorkers);
}

TCopyPipeline::TCopyPipeline(IFileSystem& files, size_t workers)
    : files_(files), workerCount_(workers), inline_(workers == 0) {}

TCopyPipeline::~TCopyPipeline() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  queued_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TCopyPipeline::Start(const std::string& source, const std::string& target, const TCopyOptions& options) {
  auto job = std::make_unique<TJob>();
  job->Source = source;
  job->Target = target;
  job->Options = options;
  job->Options.Progress = nullptr;
  TJob& started = *job;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  if (workers_.empty() && !inline_) {
    try {
      for (size_t i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // A machine out of threads still copies: on the caller's thread, when none could start.
      inline_ = workers_.empty();
    }
  }
  if (inline_) {
    {
      std::lock_guard lock(mutex_);
      started.Begun = true;
    }
    Run(started);
    return;
  }
  queued_.notify_one();
}

bool TCopyPipeline::Full() const {
  std::lock_guard lock(mutex_);
  // Twice the workers: each finds the next copy waiting when it ends one, while the caller
  // reports the oldest.
  return jobs_.size() >= std::max<size_t>(2 * workerCount_, 1);
}

bool TCopyPipeline::Empty() const {
  std::lock_guard lock(mutex_);
  return jobs_.empty();
}

bool TCopyPipeline::Writes(const std::string& target) const {
  std::lock_guard lock(mutex_);
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const auto& job) { return job->Target == target; });
}

TCopyPipeline::TResult TCopyPipeline::TakeOldest(const TCopyProgressProc& progress) {
  std::unique_lock lock(mutex_);
  if (jobs_.empty()) return {};
  TJob& job = *jobs_.front();
  int64_t told = -1;
  while (!ended_.wait_for(lock, kProgressInterval, [&] { return job.Done; })) {
    if (!progress || job.Total < 0 || job.Transferred == told) continue;
    told = job.Transferred;
    const int64_t total = job.Total;
    lock.unlock();
    progress(told, total);
    lock.lock();
  }
  const TResult result = job.Result;
  jobs_.pop_front();
  return result;
}

TCopyPipeline::TJob* TCopyPipeline::NextToBegin() {
  for (const auto& job : jobs_) {
    if (!job->Begun) return job.get();
  }
  return nullptr;
}

void TCopyPipeline::Work() {
  for (;;) {
    TJob* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [&] { return closing_ || (job = NextToBegin()) != nullptr; });
      // A pipeline closing begins nothing more: its caller has stopped taking results.
      if (closing_) return;
      job->Begun = true;
    }
    // The job stays where it is until it is taken, which waits for Done.
    Run(*job);
  }
}

void TCopyPipeline::Run(TJob& job) {
  TCopyOptions options = job.Options;
  options.Progress = [this, &job](int64_t transferred, int64_t total) {
    std::lock_guard lock(mutex_);
    job.Transferred = transferred;
    job.Total = total;
  };
  const int error = files_.CopyFile(job.Source, job.Target, options);
  {
    std::lock_guard lock(mutex_);
    job.Result = {error, std::max<int64_t>(job.Total, 0)};
    job.Done = true;
  }
  ended_.notify_all();
}

}  // namespace quillon
