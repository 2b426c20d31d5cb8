/*
 * Serves small blocks from per-size free lists first, then by advancing through the current slab;
 * slabs are returned only when the pool dies.
 */
#include "core/base/node_pool.h"

#include <new>

namespace quillon {

TNodePool::~TNodePool() {
  for (void* slab : slabs_) ::operator delete(slab);
}

void* TNodePool::Allocate(std::size_t size) {
  // Rounds up to whole grains: 40 bytes gives (40 + 15) / 16 = 3, a 48-byte block.
  const std::size_t sizeClass = (size + kGrain - 1) / kGrain;
  if (void* block = free_[sizeClass]) {
    free_[sizeClass] = *static_cast<void**>(block);
    return block;
  }
  const std::size_t bytes = sizeClass * kGrain;
  if (next_ == nullptr || std::size_t(end_ - next_) < bytes) {
    // The slab is listed before it is used, so a failure to list it loses nothing.
    if (slabs_.size() == slabs_.capacity()) slabs_.reserve(slabs_.empty() ? 16 : 2 * slabs_.size());
    next_ = static_cast<char*>(::operator new(kSlabBytes));
    end_ = next_ + kSlabBytes;
    slabs_.push_back(next_);
  }
  void* block = next_;
  next_ += bytes;
  return block;
}

void TNodePool::Free(void* block, std::size_t size) noexcept {
  // The size must match the allocation, or the block joins another class's list and is reused at
  // the wrong length.
  const std::size_t sizeClass = (size + kGrain - 1) / kGrain;
  *static_cast<void**>(block) = free_[sizeClass];
  free_[sizeClass] = block;
}

}  // namespace quillon
