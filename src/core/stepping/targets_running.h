// The action lists running in one tree of calls, counted by target ID, so a list can tell
// whether a run of it is already in progress. Runners on several threads share one.
#pragma once

#include <mutex>
#include <string>

#include "core/actions/action_interfaces.h"
#include "core/base/names.h"

namespace quillon {

class TTargetsRunning final : public ITargetsRunning {
 public:
  bool EnterTarget(const std::string& targetID) override;
  void LeaveTarget(const std::string& targetID) override;

 private:
  std::mutex lock_;
  NameMap<int> targetCallCount_;  // guarded by lock_; IDs compare in any case
};

}  // namespace quillon
