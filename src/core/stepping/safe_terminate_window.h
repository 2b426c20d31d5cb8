// The window in which another thread may terminate the action a run thread is executing. The
// run thread opens it before the action's scripts and execution and closes it after; closing
// waits for a terminate in progress, so an action is never terminated once its step moved on.
// The mutex is held only for moments, so a runner may run again on any thread.
#pragma once

#include <mutex>

namespace quillon {

class TSafeTerminateWindow {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  // Runs terminate while the window is open and keeps it from closing meanwhile. Nothing
  // runs (false) when it is closed or another terminate holds it: the request is late or
  // already under way.
  template <class Terminate>
  bool TryWhileOpen(Terminate&& terminate) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || !open_) return false;
    terminate();
    return true;
  }

 private:
  std::mutex mutex_;
  bool open_ = false;  // guarded by mutex_
};

}  // namespace quillon
