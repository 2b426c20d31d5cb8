// Run statistics: the buckets of each kind and the bucket a run's start falls into.
#pragma once

#include <memory>

#include "core/logging/log_interfaces.h"

namespace quillon {

// Counts runs into the buckets of one kind, in the kind's bucket order: hours "0:00" to
// "23:00", weekdays Monday first, days by short date in the order they come, ISO weeks "1" to
// "53", months; all labels English, dates in the fixed format settings.
class TBuildStatsCounter {
 public:
  explicit TBuildStatsCounter(TBuildStatsType statsType);
  void Count(TDateTime startTime, bool result);
  std::unique_ptr<TStatsList> Take() { return std::move(list_); }

 private:
  TBuildStatsType type_;
  std::unique_ptr<TStatsList> list_;
};

}  // namespace quillon
