// The memory of one Duktape heap. A heap lives for one script step and makes thousands of
// small blocks while it builds its built-ins, all freed together when it is destroyed: small
// blocks come from a few large chunks and freed ones wait on a list for the next block of
// their size, so the C library sees a handful of requests a heap instead of thousands.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace quillon::javascript {

class TDukHeapArena {
 public:
  // Blocks up to this size come from the chunks; larger ones from the C library.
  static constexpr std::size_t kMaxSmallBlock = 1024;
  static constexpr std::size_t kChunkSize = std::size_t{64} << 10;

  TDukHeapArena() = default;
  ~TDukHeapArena();
  TDukHeapArena(const TDukHeapArena&) = delete;
  TDukHeapArena& operator=(const TDukHeapArena&) = delete;

  // A block of size bytes (not 0) aligned for any type, or null once the memory held would
  // pass limit (or the system has none). Free and Reallocate take only these blocks.
  void* Allocate(std::size_t size, std::size_t limit);
  void Free(void* block);
  // As realloc: null leaves the block as it was; the contents up to the smaller size move.
  void* Reallocate(void* block, std::size_t size, std::size_t limit);

  // Bytes taken from the system and not yet given back: every chunk, whether or not its blocks
  // are in use, and every large block.
  std::size_t Held() const { return held_; }
  // Gives every chunk back. No block may be in use: the heap that used them is destroyed.
  void Release();

 private:
  static constexpr std::size_t kGrain = alignof(std::max_align_t);
  static constexpr std::size_t kClasses = kMaxSmallBlock / kGrain;

  static std::size_t SizeOf(const void* block);
  static std::size_t ClassOf(std::size_t size) { return (size - 1) / kGrain; }
  // A small block's whole extent, header included.
  static std::size_t SpanOf(std::size_t sizeClass) { return kGrain + (sizeClass + 1) * kGrain; }
  void* AllocateSmall(std::size_t size, std::size_t limit);

  std::array<void*, kClasses> free_{};
  std::vector<void*> chunks_;
  char* next_ = nullptr;  // the unused part of the newest chunk
  char* end_ = nullptr;
  std::size_t held_ = 0;
};

}  // namespace quillon::javascript
