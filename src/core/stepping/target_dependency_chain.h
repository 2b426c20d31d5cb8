// The dependency call chain: the IDs of the action lists that already ran in one chain of
// dependency calls (compared exactly), with a stack of chains set aside by Reset.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/contracts/target_dependency_chain_interface.h"

namespace quillon {

// Runners on several threads may share one chain; every operation takes the chain's lock.
class TTargetDependencyChain final : public ITargetDependencyChain {
 public:
  bool HasRun(const std::string& targetID) override;
  void MarkAsRun(const std::string& targetID) override;
  // Sets the current chain aside and starts an empty one.
  void Reset() override;
  // Brings back the chain set aside last, dropping the current one; nothing when none is.
  void Restore() override;
  // Forgets every list and every chain set aside, as at creation.
  void Clear();

 private:
  std::mutex lock_;
  std::set<std::string> chain_;                 // guarded by lock_
  std::vector<std::set<std::string>> resetStack_;  // guarded by lock_
};

}  // namespace quillon
