// Copies of a walk, run on a few worker threads while the walk goes on. Their results come
// back in the order the copies were started, so the walk reports each as it would had it
// waited for it. The file system given must let copies run on several threads at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/filesystem/file_system.h"

namespace quillon {

class TCopyPipeline {
 public:
  struct TResult {
    int Error = 0;     // 0 or an errno value
    int64_t Size = 0;  // of the source, as the copy found it (0 where it never got to it)
  };

  // With no workers each copy runs on the caller's thread as it is started.
  explicit TCopyPipeline(IFileSystem& files, size_t workers = DefaultWorkers());
  // Copies not begun are dropped; those running are waited for.
  ~TCopyPipeline();
  TCopyPipeline(const TCopyPipeline&) = delete;
  TCopyPipeline& operator=(const TCopyPipeline&) = delete;

  // The workers start with the first copy. The options' Progress is not called: the progress
  // of the copy waited for is told through TakeOldest, on the caller's thread.
  void Start(const std::string& source, const std::string& target, const TCopyOptions& options);
  // So many copies are on their way that the caller takes one before it starts another.
  bool Full() const;
  bool Empty() const;
  // Whether a copy started and not taken yet writes target: a second copy to the same name
  // must wait for the first, or the two could land in either order.
  bool Writes(const std::string& target) const;
  // Waits for the oldest copy started and hands over its result. While it waits for a long
  // copy, progress hears how far it has come every so often.
  TResult TakeOldest(const TCopyProgressProc& progress);

  static size_t DefaultWorkers();

 private:
  struct TJob {
    std::string Source;
    std::string Target;
    TCopyOptions Options;
    bool Begun = false;
    bool Done = false;
    TResult Result;
    int64_t Transferred = 0;
    int64_t Total = -1;
  };

  void Work();
  // One copy, on the calling thread.
  void Run(TJob& job);
  TJob* NextToBegin();

  IFileSystem& files_;
  const size_t workerCount_;
  std::vector<std::thread> workers_;
  mutable std::mutex mutex_;
  std::condition_variable queued_;  // a copy to begin, or the end
  std::condition_variable ended_;   // a copy ended
  std::deque<std::unique_ptr<TJob>> jobs_;  // in the order started
  bool closing_ = false;
  bool inline_;  // no workers (none asked for, or none could start): each copy runs as it is started
};

}  // namespace quillon
