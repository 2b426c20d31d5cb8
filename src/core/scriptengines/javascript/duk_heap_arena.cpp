#include "core/scriptengines/javascript/duk_heap_arena.h"

#include <sanitizer/asan_interface.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace quillon::javascript {
namespace {

// Each block starts with the size asked for, padded so the caller's part stays aligned for any
// type; a free small block keeps the next free block of its class in its caller's part.
constexpr std::size_t kHeader = alignof(std::max_align_t);

char* RawOf(void* block) { return static_cast<char*>(block) - kHeader; }

void* Stamp(char* raw, std::size_t size) {
  std::memcpy(raw, &size, sizeof(size));
  return raw + kHeader;
}

// Under the address sanitizer only the header and the size asked for may be touched: a script
// engine that reads past its block, or a block it freed, is caught as with the C library's.
void* StampSmall(char* raw, std::size_t size, std::size_t span) {
  ASAN_UNPOISON_MEMORY_REGION(raw, kHeader + size);
  ASAN_POISON_MEMORY_REGION(raw + kHeader + size, span - kHeader - size);
  return Stamp(raw, size);
}

bool FitsUnder(std::size_t held, std::size_t more, std::size_t limit) { return more <= limit && held <= limit - more; }

}  // namespace

TDukHeapArena::~TDukHeapArena() { Release(); }

std::size_t TDukHeapArena::SizeOf(const void* block) {
  std::size_t size = 0;
  std::memcpy(&size, static_cast<const char*>(block) - kHeader, sizeof(size));
  return size;
}

void* TDukHeapArena::Allocate(std::size_t size, std::size_t limit) {
  if (size == 0) return nullptr;
  if (size <= kMaxSmallBlock) return AllocateSmall(size, limit);
  if (!FitsUnder(held_, size + kHeader, limit)) return nullptr;
  char* raw = static_cast<char*>(std::malloc(size + kHeader));
  if (!raw) return nullptr;
  held_ += size + kHeader;
  return Stamp(raw, size);
}

void* TDukHeapArena::AllocateSmall(std::size_t size, std::size_t limit) {
  const std::size_t sizeClass = ClassOf(size);
  const std::size_t span = SpanOf(sizeClass);
  if (void* block = free_[sizeClass]) {
    ASAN_UNPOISON_MEMORY_REGION(RawOf(block), span);
    std::memcpy(&free_[sizeClass], block, sizeof(void*));
    return StampSmall(RawOf(block), size, span);
  }
  if (static_cast<std::size_t>(end_ - next_) < span) {
    if (!FitsUnder(held_, kChunkSize, limit)) return nullptr;
    auto* chunk = static_cast<char*>(std::malloc(kChunkSize));
    if (!chunk) return nullptr;
    // The engine calls in from C code: a shortage is answered with null, never an exception.
    try {
      chunks_.push_back(chunk);
    } catch (const std::bad_alloc&) {
      std::free(chunk);
      return nullptr;
    }
    ASAN_POISON_MEMORY_REGION(chunk, kChunkSize);
    held_ += kChunkSize;
    next_ = chunk;
    end_ = chunk + kChunkSize;
  }
  char* raw = next_;
  next_ += span;
  return StampSmall(raw, size, span);
}

void TDukHeapArena::Free(void* block) {
  if (!block) return;
  const std::size_t size = SizeOf(block);
  if (size > kMaxSmallBlock) {
    held_ -= size + kHeader;
    std::free(RawOf(block));
    return;
  }
  const std::size_t sizeClass = ClassOf(size);
  ASAN_UNPOISON_MEMORY_REGION(block, sizeof(void*));
  std::memcpy(block, &free_[sizeClass], sizeof(void*));
  free_[sizeClass] = block;
  ASAN_POISON_MEMORY_REGION(RawOf(block), SpanOf(sizeClass));
}

void* TDukHeapArena::Reallocate(void* block, std::size_t size, std::size_t limit) {
  if (!block) return Allocate(size, limit);
  if (size == 0) {
    Free(block);
    return nullptr;
  }
  const std::size_t old = SizeOf(block);
  if (old <= kMaxSmallBlock && size <= kMaxSmallBlock && ClassOf(old) == ClassOf(size)) {
    return StampSmall(RawOf(block), size, SpanOf(ClassOf(size)));
  }
  if (old > kMaxSmallBlock && size > kMaxSmallBlock) {
    if (size > old && !FitsUnder(held_, size - old, limit)) return nullptr;
    char* raw = static_cast<char*>(std::realloc(RawOf(block), size + kHeader));
    if (!raw) return nullptr;
    held_ = held_ - old + size;
    return Stamp(raw, size);
  }
  void* moved = Allocate(size, limit);
  if (!moved) return nullptr;
  std::memcpy(moved, block, old < size ? old : size);
  Free(block);
  return moved;
}

void TDukHeapArena::Release() {
  for (void* chunk : chunks_) {
    ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkSize);
    std::free(chunk);
  }
  held_ -= chunks_.size() * kChunkSize;
  chunks_.clear();
  free_.fill(nullptr);
  next_ = end_ = nullptr;
}

}  // namespace quillon::javascript
