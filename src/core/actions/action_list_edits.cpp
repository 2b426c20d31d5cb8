#include "core/actions/action_list_edits.h"

#include <atomic>

namespace quillon {

namespace {
// Relaxed: a run reads it on its own thread, and edits made on another thread reach the run
// through the hand-over that starts it.
std::atomic<uint64_t> editCount{1};
}  // namespace

uint64_t ActionListEditCount() { return editCount.load(std::memory_order_relaxed); }

void NoteActionListEdit() { editCount.fetch_add(1, std::memory_order_relaxed); }

}  // namespace quillon
