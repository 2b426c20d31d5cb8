#include "core/expr/reference_outline_cache.h"

#include <utility>

namespace quillon {

TReferenceOutlineCache& TReferenceOutlineCache::Shared() {
  // Never destroyed: a thread still expanding while the process exits must find it.
  static auto* cache = new TReferenceOutlineCache();
  return *cache;
}

std::shared_ptr<const TReferenceOutline> TReferenceOutlineCache::Get(std::string_view text) {
  if (text.size() > kMaxTextLength) return TReferenceOutline::Scan(text);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (auto found = outlines_.find(text); found != outlines_.end()) return found->second;
  }
  // Made outside the lock: two threads may both make one, and either result is the same.
  auto outline = TReferenceOutline::Scan(text);
  const std::lock_guard<std::mutex> lock(mutex_);
  if (outlines_.size() >= capacity_) outlines_.clear();
  outlines_.emplace(std::string(text), outline);
  return outline;
}

std::size_t TReferenceOutlineCache::Count() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return outlines_.size();
}

void TReferenceOutlineCache::Clear() {
  const std::lock_guard<std::mutex> lock(mutex_);
  outlines_.clear();
}

}  // namespace quillon
