// Targets and helpers shared by the message bus tests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/messaging/message_records.h"
#include "core/messaging/message_target.h"

namespace quillon::testing {

// Records the titles of TCoreBuildSetLogTitleMessage and the ids of every other record, and
// the thread each ran on. beforeHandle runs first, with the title, for tests that block or
// raise inside a handler.
class RecordingTarget : public TMessageTarget {
 public:
  RecordingTarget() {
    Handle<TCoreBuildSetLogTitleMessage>([this](const TCoreBuildSetLogTitleMessage& m) {
      if (beforeHandle) beforeHandle(m.LogTitle);
      Record(m.LogTitle);
    });
  }

  std::function<void(const std::string&)> beforeHandle;

  // Waits until count records arrived; false after a generous time-out.
  bool WaitFor(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return received_.size() >= count; });
  }

  std::vector<std::string> Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

  std::vector<std::thread::id> Threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 protected:
  void DefaultHandler(const TMessageHead& message) override { Record("#" + std::to_string(message.MsgID)); }

 private:
  void Record(std::string text) {
    // Notified under the lock: a waiter that returns may destroy the target at once.
    std::lock_guard lock(mutex_);
    received_.push_back(std::move(text));
    threads_.push_back(std::this_thread::get_id());
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> received_;
  std::vector<std::thread::id> threads_;
};

// A gate a handler can wait at until the test opens it.
class Latch {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return open_; });
  }
  bool WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

inline TCoreBuildSetLogTitleMessage Title(std::string text) {
  return TCoreBuildSetLogTitleMessage(std::move(text));
}

}  // namespace quillon::testing
