#include "core/types/constants.h"

#include <atomic>

namespace quillon {

namespace {
// Written once before start-up, read from any thread afterwards.
std::atomic<bool> gIsIDE{false};
}  // namespace

void SetIsIDE() { gIsIDE.store(true, std::memory_order_relaxed); }

bool IsIDE() { return gIsIDE.load(std::memory_order_relaxed); }

}  // namespace quillon
