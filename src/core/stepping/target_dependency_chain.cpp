#include "core/stepping/target_dependency_chain.h"

#include <utility>

namespace quillon {

bool TTargetDependencyChain::HasRun(const std::string& targetID) {
  std::lock_guard guard(lock_);
  return chain_.contains(targetID);
}

void TTargetDependencyChain::MarkAsRun(const std::string& targetID) {
  std::lock_guard guard(lock_);
  chain_.insert(targetID);
}

void TTargetDependencyChain::Reset() {
  std::lock_guard guard(lock_);
  resetStack_.push_back(std::move(chain_));
  chain_.clear();
}

void TTargetDependencyChain::Restore() {
  std::lock_guard guard(lock_);
  if (resetStack_.empty()) return;
  chain_ = std::move(resetStack_.back());
  resetStack_.pop_back();
}

void TTargetDependencyChain::Clear() {
  std::lock_guard guard(lock_);
  chain_.clear();
  resetStack_.clear();
}

}  // namespace quillon
