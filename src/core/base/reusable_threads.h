// Threads of one stack size that run one job at a time and wait for the next when done, so a
// caller that starts many short-lived threads with big stacks pays for creating each only once.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace quillon {

class TReusableThreadJob;

// The handle of one job: Wait returns once the job has returned. The thread goes back to its
// pool afterwards and never touches the job's captures again.
class TReusableThreadHandle {
 public:
  TReusableThreadHandle() = default;
  explicit TReusableThreadHandle(std::shared_ptr<TReusableThreadJob> job) : job_(std::move(job)) {}
  bool Valid() const noexcept { return job_ != nullptr; }
  void Wait();

 private:
  std::shared_ptr<TReusableThreadJob> job_;
};

// Runs job on an idle thread of the given stack size, or on a new one (raises Exception when
// none can be made). At most kIdleLimit threads of a size wait for work; the rest end when
// their job does. The job must not raise.
TReusableThreadHandle RunOnReusableThread(std::size_t stackSize, std::function<void()> job);

// How many threads of any size wait for work: for tests.
std::size_t IdleReusableThreadCount();

inline constexpr std::size_t kIdleReusableThreadLimit = 64;

}  // namespace quillon
