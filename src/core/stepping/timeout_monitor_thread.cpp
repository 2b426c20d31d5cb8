#include "core/stepping/timeout_monitor_thread.h"

#include <utility>

namespace quillon {

TTimeoutMonitorThread::TTimeoutMonitorThread(std::shared_ptr<IKWTimeoutTarget> target,
                                             std::chrono::milliseconds minute)
    : thread_([this, target = std::move(target), minute]() mutable { Execute(std::move(target), minute); }) {}

TTimeoutMonitorThread::~TTimeoutMonitorThread() {
  Terminate();
  if (thread_.joinable()) thread_.join();
}

void TTimeoutMonitorThread::Terminate() {
  {
    std::lock_guard lock(mutex_);
    terminated_ = true;
  }
  released_.notify_all();
}

bool TTimeoutMonitorThread::Finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

void TTimeoutMonitorThread::Execute(std::shared_ptr<IKWTimeoutTarget> target, std::chrono::milliseconds minute) {
  bool elapsed = false;
  try {
    const int32_t minutes = target ? target->GetTimeoutMinutes() : 0;
    std::unique_lock lock(mutex_);
    // A negative time-out waits no time, as a time-out of 0 does.
    const auto limit = minute * (minutes > 0 ? minutes : 0);
    elapsed = !released_.wait_for(lock, limit, [this] { return terminated_; });
  } catch (...) {  // the target's failure ends the monitor without calling it
    elapsed = false;
  }
  if (elapsed && target) {
    try {
      target->TimeoutElapsed();
    } catch (...) {  // nothing on this thread could report it
    }
  }
  target.reset();
  std::lock_guard lock(mutex_);
  terminated_ = true;
  finished_ = true;
}

}  // namespace quillon
