// What a Duktape heap carries for its host: the stop flag that the engine's execution check
// and regular-expression matcher read, so another thread can end a running script.
#pragma once

#include <atomic>

namespace quillon::javascript {

struct TDukHeapState {
  std::atomic<bool> Interrupted{false};
  // The engine that owns the heap, for native functions that need it.
  void* Owner = nullptr;
};

}  // namespace quillon::javascript
