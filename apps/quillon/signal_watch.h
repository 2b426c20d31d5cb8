// Turns SIGINT and SIGTERM into a wake-up of the main thread: the first signal sets an event
// and is remembered, a second one ends the process at once. The signals are taken by a
// thread of their own, so nothing runs inside a signal handler.
#pragma once

#include <atomic>
#include <thread>

namespace quillon {

class TEvent;

class TSignalWatch {
 public:
  // Blocks both signals in the calling thread, so construct it before any other thread
  // starts: threads inherit the mask, and only the watch receives them.
  explicit TSignalWatch(TEvent& wake);
  ~TSignalWatch();
  TSignalWatch(const TSignalWatch&) = delete;
  TSignalWatch& operator=(const TSignalWatch&) = delete;

  // The first signal received, 0 while none came.
  int GetSignal() const { return signal_.load(); }
  // Set at the first signal; the main thread waits on it beside its other work.
  TEvent& Wake() { return wake_; }

 private:
  void Watch();

  TEvent& wake_;
  int signalFd_ = -1;
  int stopFd_ = -1;
  std::atomic<int> signal_{0};
  std::thread thread_;
};

}  // namespace quillon
