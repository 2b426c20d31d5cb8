#include "core/scriptengines/javascript/duk_heap_state.h"

#include <cstdlib>
#include <cstring>

namespace quillon::javascript {
namespace {

// Each block starts with its size, padded so the caller's part stays aligned for any type.
constexpr std::size_t kHeader = alignof(std::max_align_t);

TDukHeapState& StateOf(void* udata) { return *static_cast<TDukHeapState*>(udata); }

std::size_t SizeOf(void* block) {
  std::size_t size = 0;
  std::memcpy(&size, static_cast<char*>(block) - kHeader, sizeof(size));
  return size;
}

}  // namespace

void* DukAlloc(void* udata, std::size_t size) {
  TDukHeapState& state = StateOf(udata);
  if (size == 0) return nullptr;
  if (size > state.Limit - state.Allocated || size > state.Limit) return nullptr;
  char* raw = static_cast<char*>(std::malloc(size + kHeader));
  if (!raw) return nullptr;
  std::memcpy(raw, &size, sizeof(size));
  state.Allocated += size;
  return raw + kHeader;
}

void DukFree(void* udata, void* ptr) {
  if (!ptr) return;
  StateOf(udata).Allocated -= SizeOf(ptr);
  std::free(static_cast<char*>(ptr) - kHeader);
}

void* DukRealloc(void* udata, void* ptr, std::size_t size) {
  if (!ptr) return DukAlloc(udata, size);
  if (size == 0) {
    DukFree(udata, ptr);
    return nullptr;
  }
  TDukHeapState& state = StateOf(udata);
  const std::size_t old = SizeOf(ptr);
  if (size > old && size - old > state.Limit - state.Allocated) return nullptr;
  char* raw = static_cast<char*>(std::realloc(static_cast<char*>(ptr) - kHeader, size + kHeader));
  if (!raw) return nullptr;
  std::memcpy(raw, &size, sizeof(size));
  state.Allocated = state.Allocated - old + size;
  return raw + kHeader;
}

}  // namespace quillon::javascript

// Called by the engine every few thousand instructions and regular-expression steps; true
// makes it throw until every catch point has been left.
extern "C" int quillon_duk_exec_timeout_check(void* udata) {
  const auto* state = static_cast<const quillon::javascript::TDukHeapState*>(udata);
  return state && state->Interrupted.load(std::memory_order_relaxed) ? 1 : 0;
}
