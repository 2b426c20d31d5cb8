// What a Duktape heap carries for its host: the stop flag that the engine's execution check
// and regular-expression matcher read, so another thread can end a running script, and the
// memory the heap holds, which is capped so no script can exhaust the process.
#pragma once

#include <atomic>
#include <cstddef>

#include "core/scriptengines/javascript/duk_heap_arena.h"

namespace quillon::javascript {

struct TDukHeapState {
  std::atomic<bool> Interrupted{false};
  // The engine that owns the heap, for native functions that need it.
  void* Owner = nullptr;
  // The heap's memory, and the most it may hold (an allocation past it fails, which the
  // script sees as an error). Given back at once when the heap is destroyed.
  TDukHeapArena Memory;
  std::size_t Limit = std::size_t{256} << 20;
};

// The heap's allocation functions over a TDukHeapState given as the heap's user data.
void* DukAlloc(void* udata, std::size_t size);
void* DukRealloc(void* udata, void* ptr, std::size_t size);
void DukFree(void* udata, void* ptr);

}  // namespace quillon::javascript
