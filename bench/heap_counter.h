// Counts every allocation of a benchmark program: the heap's bytes in use and the most ever.
// Replaces the global allocator, so only one file of a program that stands alone includes it.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace heap_counter {

inline std::atomic<std::size_t> inUse{0};
inline std::atomic<std::size_t> peak{0};

inline void* Count(void* block) {
  if (block == nullptr) throw std::bad_alloc();
  const std::size_t now = inUse.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
  std::size_t before = peak.load();
  while (now > before && !peak.compare_exchange_weak(before, now)) {
  }
  return block;
}

inline void Release(void* block) noexcept {
  if (block == nullptr) return;
  inUse.fetch_sub(malloc_usable_size(block));
  std::free(block);
}

// The bytes in use now, with the peak reset to them: HeapGrowthSince then tells how far the
// heap rose above them.
inline std::size_t StartHeapWatch() {
  const std::size_t base = inUse.load();
  peak = base;
  return base;
}
inline std::size_t HeapGrowthSince(std::size_t base) { return peak.load() - base; }

}  // namespace heap_counter

void* operator new(std::size_t size) { return heap_counter::Count(std::malloc(size ? size : 1)); }
void* operator new[](std::size_t size) { return heap_counter::Count(std::malloc(size ? size : 1)); }
void* operator new(std::size_t size, std::align_val_t align) {
  return heap_counter::Count(
      std::aligned_alloc(std::size_t(align), (size + std::size_t(align) - 1) & ~(std::size_t(align) - 1)));
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// The library's temporary buffers ask for memory without exceptions; a sanitizer's own form of
// these would hand out blocks this file's delete then frees with the wrong allocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  void* block = std::malloc(size ? size : 1);
  return block != nullptr ? heap_counter::Count(block) : nullptr;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block, const std::nothrow_t&) noexcept { heap_counter::Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { heap_counter::Release(block); }
void operator delete(void* block) noexcept { heap_counter::Release(block); }
void operator delete[](void* block) noexcept { heap_counter::Release(block); }
void operator delete(void* block, std::size_t) noexcept { heap_counter::Release(block); }
void operator delete[](void* block, std::size_t) noexcept { heap_counter::Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { heap_counter::Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { heap_counter::Release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { heap_counter::Release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { heap_counter::Release(block); }
