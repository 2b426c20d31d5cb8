#include "core/scripting/javascript/duk_heap_state.h"

// Called by the engine every few thousand instructions and regular-expression steps; true
// makes it throw until every catch point has been left.
extern "C" int quillon_duk_exec_timeout_check(void* udata) {
  const auto* state = static_cast<const quillon::javascript::TDukHeapState*>(udata);
  return state && state->Interrupted.load(std::memory_order_relaxed) ? 1 : 0;
}
