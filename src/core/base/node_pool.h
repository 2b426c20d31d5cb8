// Blocks for the nodes of a node-based container that holds entries by the ten thousand, carved
// next to each other from slabs: walking the container touches fewer cache lines, and a node
// made or freed costs a step on a list instead of a trip through the heap.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace quillon {

// Not thread-safe: the container's own lock guards it. A freed block is kept for the next node
// of its size, and the slabs go back to the heap with the pool.
class TNodePool {
 public:
  // Blocks of up to kLargestBlock bytes, in steps of kGrain, come from the slabs.
  static constexpr std::size_t kGrain = 16;
  static constexpr std::size_t kLargestBlock = 128;

  TNodePool() = default;
  TNodePool(const TNodePool&) = delete;
  TNodePool& operator=(const TNodePool&) = delete;
  ~TNodePool();

  // size: 1 to kLargestBlock; the block is aligned to kGrain.
  void* Allocate(std::size_t size);
  // A block Allocate gave for the same size.
  void Free(void* block, std::size_t size) noexcept;

 private:
  static constexpr std::size_t kSlabBytes = 4096;
  static constexpr std::size_t kClasses = kLargestBlock / kGrain + 1;

  std::vector<void*> slabs_;
  char* next_ = nullptr;  // the unused rest of the last slab
  char* end_ = nullptr;
  // The freed blocks of each size class, linked through their first bytes.
  void* free_[kClasses] = {};
};

// A container's allocator over a pool: single objects small enough come from the pool, anything
// else (a hash table's bucket array) from the heap. Allocators over the same pool are equal.
template <class T>
class TNodePoolAllocator {
 public:
  using value_type = T;

  explicit TNodePoolAllocator(TNodePool& pool) noexcept : pool_(&pool) {}
  template <class U>
  TNodePoolAllocator(const TNodePoolAllocator<U>& other) noexcept : pool_(other.pool_) {}

  T* allocate(std::size_t n) {
    if (n == 1 && kPooled) return static_cast<T*>(pool_->Allocate(sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* block, std::size_t n) noexcept {
    if (n == 1 && kPooled) {
      pool_->Free(block, sizeof(T));
    } else {
      std::allocator<T>().deallocate(block, n);
    }
  }

  template <class U>
  bool operator==(const TNodePoolAllocator<U>& other) const noexcept {
    return pool_ == other.pool_;
  }

 private:
  template <class U>
  friend class TNodePoolAllocator;
  static constexpr bool kPooled = sizeof(T) <= TNodePool::kLargestBlock && alignof(T) <= TNodePool::kGrain;

  TNodePool* pool_;
};

}  // namespace quillon
