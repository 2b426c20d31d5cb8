// Counts every block the C heap hands out in a benchmark program, libraries opened with dlopen
// included (their malloc resolves to the program's): the bytes in use and the most ever. Only
// one file of a program that stands alone includes it, and never beside heap_counter.h.
// Under AddressSanitizer, which owns malloc itself, nothing is counted.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLON_MALLOC_OWNED_BY_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILLON_MALLOC_OWNED_BY_SANITIZER 1
#endif

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace malloc_counter {

inline std::atomic<std::size_t> inUse{0};
inline std::atomic<std::size_t> peak{0};

inline void* Count(void* block) {
  if (block == nullptr) return nullptr;
  const std::size_t size = malloc_usable_size(block);
  const std::size_t now = inUse.fetch_add(size) + size;
  std::size_t before = peak.load();
  while (now > before && !peak.compare_exchange_weak(before, now)) {
  }
  return block;
}
inline void Forget(void* block) {
  if (block != nullptr) inUse.fetch_sub(malloc_usable_size(block));
}

// The bytes in use now, with the peak reset to them.
inline std::size_t StartWatch() {
  const std::size_t base = inUse.load();
  peak = base;
  return base;
}
inline std::size_t GrowthSince(std::size_t base) { return peak.load() - base; }

}  // namespace malloc_counter

#ifndef QUILLON_MALLOC_OWNED_BY_SANITIZER
extern "C" {
void* malloc(std::size_t size) { return malloc_counter::Count(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return malloc_counter::Count(__libc_calloc(count, size)); }
void* realloc(void* block, std::size_t size) {
  malloc_counter::Forget(block);
  void* moved = __libc_realloc(block, size);
  // A failed realloc leaves the old block in place.
  if (moved == nullptr && size != 0 && block != nullptr) return malloc_counter::Count(block), nullptr;
  return malloc_counter::Count(moved);
}
void free(void* block) {
  malloc_counter::Forget(block);
  __libc_free(block);
}
void* memalign(std::size_t alignment, std::size_t size) {
  return malloc_counter::Count(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* block = memalign(alignment, size);
  if (block == nullptr) return 12;  // ENOMEM
  *out = block;
  return 0;
}
void* valloc(std::size_t size) { return memalign(4096, size); }
}
#endif
