/*
 * Sums steady-clock time between Start and Stop calls, while the process-wide registry gives every
 * caller one shared timer whose overrides do nothing.
 */
#include "core/utils/debug.h"

namespace quillon {

void TAccumilativeStopWatch::Start() { started_ = Clock::now(); }

void TAccumilativeStopWatch::Stop() {
  accumulated_ += Clock::now() - started_;
  ++sections_;
}

void TAccumilativeStopWatch::Reset() {
  accumulated_ = {};
  sections_ = 0;
}

int64_t TAccumilativeStopWatch::GetAccumilativeElapsedMilliseconds() const {
  const auto net = accumulated_ > selfInduced_ ? accumulated_ - selfInduced_ : Clock::duration{};
  return std::chrono::duration_cast<std::chrono::milliseconds>(net).count();
}

TAccumilativeStopWatch& TQuillonDebug::GetAccumilativeTimer(std::string_view) {
  std::lock_guard lock(mutex_);
  auto& timer = timers_["dummy"];
  // Created once under the lock and owned by the map, so callers get a reference and must not
  // delete it.
  if (!timer) timer = std::make_unique<TDummyTAccumilativeStopWatch>();
  return *timer;
}

TQuillonDebug& QLDebug() {
  static TQuillonDebug debug;
  return debug;
}

}  // namespace quillon
