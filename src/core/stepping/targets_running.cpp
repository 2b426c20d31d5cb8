/*
 * Counts entries per target ID under one mutex; each EnterTarget needs a matching LeaveTarget.
 */
#include "core/stepping/targets_running.h"

namespace quillon {

bool TTargetsRunning::EnterTarget(const std::string& targetID) {
  std::lock_guard lock(lock_);
  // A new ID starts at 0, so its first entry answers false.
  return targetCallCount_[targetID]++ > 0;
}

void TTargetsRunning::LeaveTarget(const std::string& targetID) {
  std::lock_guard lock(lock_);
  auto found = targetCallCount_.find(targetID);
  if (found == targetCallCount_.end()) return;
  if (--found->second <= 0) targetCallCount_.erase(found);
}

}  // namespace quillon
