// Timing helpers for diagnostics. They are switched off: every timer handed out is an inert
// placeholder, so diagnostics calls cost nothing in a build people run.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/base/names.h"

namespace quillon {

// A stopwatch that adds up the time of several timed sections.
class TAccumilativeStopWatch {
 public:
  virtual ~TAccumilativeStopWatch() = default;
  // Restarts the section clock.
  virtual void Start();
  // Ends a section: adds its ticks and counts it.
  virtual void Stop();
  virtual void Reset();
  // Accumulated time less the ticks the stopwatch itself induced, never below 0.
  virtual int64_t GetAccumilativeElapsedMilliseconds() const;
  int64_t Sections() const noexcept { return sections_; }

 protected:
  using Clock = std::chrono::steady_clock;
  Clock::time_point started_{};
  Clock::duration accumulated_{};
  Clock::duration selfInduced_{};
  int64_t sections_ = 0;
};

// The placeholder handed out while diagnostics are off.
class TDummyTAccumilativeStopWatch final : public TAccumilativeStopWatch {
 public:
  void Start() override {}
  void Stop() override {}
  void Reset() override {}
  int64_t GetAccumilativeElapsedMilliseconds() const override { return 0; }
};

class TQuillonDebug {
 public:
  // One shared timer, kept under the key "dummy" whatever the name asked for.
  TAccumilativeStopWatch& GetAccumilativeTimer(std::string_view name);
  std::string AccumilativeResult() const { return {}; }

 private:
  std::mutex mutex_;
  NameMap<std::unique_ptr<TAccumilativeStopWatch>> timers_;
};

class TDebugLogger {
 public:
  static void OutputDebugString(std::string_view) {}
};

// The process-wide diagnostics object, made on first use.
TQuillonDebug& QLDebug();

}  // namespace quillon
