// A count of the edits of every action list in the process: a child added, removed or moved,
// an action enabled or disabled, a parent set. A check over a list's shape that was made at
// one count still holds while the count stays the same.
#pragma once

#include <cstdint>

namespace quillon {

// The current count; never 0, so 0 may stand for "never checked".
uint64_t ActionListEditCount();
// Called by every edit of a list's shape, before or after the edit itself.
void NoteActionListEdit();

}  // namespace quillon
