#include "core/scriptengines/javascript/duk_heap_state.h"

namespace quillon::javascript {
namespace {

TDukHeapState& StateOf(void* udata) { return *static_cast<TDukHeapState*>(udata); }

}  // namespace

void* DukAlloc(void* udata, std::size_t size) {
  TDukHeapState& state = StateOf(udata);
  return state.Memory.Allocate(size, state.Limit);
}

void DukFree(void* udata, void* ptr) { StateOf(udata).Memory.Free(ptr); }

void* DukRealloc(void* udata, void* ptr, std::size_t size) {
  TDukHeapState& state = StateOf(udata);
  return state.Memory.Reallocate(ptr, size, state.Limit);
}

}  // namespace quillon::javascript

// Called by the engine every few thousand instructions and regular-expression steps; true
// makes it throw until every catch point has been left.
extern "C" int quillon_duk_exec_timeout_check(void* udata) {
  const auto* state = static_cast<const quillon::javascript::TDukHeapState*>(udata);
  return state && state->Interrupted.load(std::memory_order_relaxed) ? 1 : 0;
}
