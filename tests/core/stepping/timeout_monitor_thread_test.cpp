#include "core/stepping/timeout_monitor_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quillon {
namespace {

using namespace std::chrono_literals;

class RecordingTarget : public IKWTimeoutTarget {
 public:
  explicit RecordingTarget(int32_t minutes) : minutes_(minutes) {}
  int32_t GetTimeoutMinutes() override { return minutes_; }
  void TimeoutElapsed() override {
    {
      std::lock_guard lock(mutex_);
      ++calls_;
      caller_ = std::this_thread::get_id();
    }
    called_.notify_all();
  }
  bool WaitForCall(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return called_.wait_for(lock, limit, [this] { return calls_ > 0; });
  }
  int Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::thread::id Caller() {
    std::lock_guard lock(mutex_);
    return caller_;
  }

 private:
  int32_t minutes_;
  std::mutex mutex_;
  std::condition_variable called_;
  int calls_ = 0;
  std::thread::id caller_;
};

TEST(TimeoutMonitor, ZeroMinutesCallsTheTargetAtOnceOnTheMonitorThread) {
  auto target = std::make_shared<RecordingTarget>(0);
  TTimeoutMonitorThread monitor(target);
  ASSERT_TRUE(target->WaitForCall(10s));
  EXPECT_NE(target->Caller(), std::this_thread::get_id());
}

TEST(TimeoutMonitor, TheMinuteCanBeShortenedAndTheTargetIsCalledOnceAndReleased) {
  auto target = std::make_shared<RecordingTarget>(2);
  {
    TTimeoutMonitorThread monitor(target, 5ms);
    ASSERT_TRUE(target->WaitForCall(10s));
    while (!monitor.Finished()) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(target.use_count(), 1);
  }
  EXPECT_EQ(target->Calls(), 1);
}

TEST(TimeoutMonitor, DestroyedEarlyItReturnsAtOnceWithoutCallingTheTarget) {
  auto target = std::make_shared<RecordingTarget>(60);
  const auto start = std::chrono::steady_clock::now();
  { TTimeoutMonitorThread monitor(target); }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  EXPECT_EQ(target->Calls(), 0);
  EXPECT_EQ(target.use_count(), 1);
}

TEST(TimeoutMonitor, TerminatedBeforeTheTimeOutItDoesNotCall) {
  auto target = std::make_shared<RecordingTarget>(1);
  TTimeoutMonitorThread monitor(target, 50ms);
  monitor.Terminate();
  while (!monitor.Finished()) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(target->Calls(), 0);
}

}  // namespace
}  // namespace quillon
