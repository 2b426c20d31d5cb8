// A thread that lets a host limit how long a whole run may take: it waits the target's
// number of minutes and then tells the target, on the monitor thread, that the time is up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "core/base/interface.h"

namespace quillon {

class IKWTimeoutTarget : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{77F1EF1A-340F-4462-9D41-C9F881A43D8B}";
  virtual int32_t GetTimeoutMinutes() = 0;
  // Called once, on the monitor thread, when the time-out has passed.
  virtual void TimeoutElapsed() = 0;
};

class TTimeoutMonitorThread {
 public:
  // Starts waiting at once. minute is the length of one minute (tests shorten it).
  explicit TTimeoutMonitorThread(std::shared_ptr<IKWTimeoutTarget> target,
                                 std::chrono::milliseconds minute = std::chrono::minutes(1));
  // Ends the wait at once and returns when the thread has ended; a target whose time has not
  // passed yet is not called.
  ~TTimeoutMonitorThread();
  TTimeoutMonitorThread(const TTimeoutMonitorThread&) = delete;
  TTimeoutMonitorThread& operator=(const TTimeoutMonitorThread&) = delete;

  // Marks the thread terminated and wakes its wait; the target is then not called.
  void Terminate();
  bool Finished() const;

 private:
  void Execute(std::shared_ptr<IKWTimeoutTarget> target, std::chrono::milliseconds minute);

  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool terminated_ = false;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace quillon
