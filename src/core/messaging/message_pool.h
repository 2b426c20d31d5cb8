// Storage for the messages of the bus. A message is made on the posting thread and let go on a
// dispatcher's thread, a pattern the general allocator serves poorly; the pool keeps released
// blocks for reuse and moves them between threads in batches.
#pragma once

#include <cstddef>
#include <new>

namespace quillon {

class TMessagePool {
 public:
  // Blocks start on a cache line, so a message can keep the counts its poster changes on a
  // line apart from the record its consumers read.
  static constexpr std::size_t kAlignment = 64;

  // A block of at least size bytes, aligned to kAlignment. Raises std::bad_alloc.
  static void* Allocate(std::size_t size);
  // Takes back a block that Allocate gave with the same size, from any thread.
  static void Release(void* block, std::size_t size) noexcept;

  // Blocks up to this size are pooled; larger ones go straight to the allocator.
  static constexpr std::size_t kMaxPooledSize = 1024;
};

// For std::allocate_shared: a message and its counts in one pooled block.
template <class T>
class TMessageAllocator {
  static_assert(alignof(T) <= TMessagePool::kAlignment, "pooled blocks start on a cache line");

 public:
  using value_type = T;

  TMessageAllocator() noexcept = default;
  template <class U>
  TMessageAllocator(const TMessageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(TMessagePool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { TMessagePool::Release(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const TMessageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace quillon
