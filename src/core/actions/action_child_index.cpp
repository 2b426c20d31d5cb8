/*
 * Hashes a child's address into a table probed linearly, wrapping at the end. Rebuild and AddLast
 * fill it through Insert, and Find compares each stored place with the list itself, so removing or
 * moving children calls for a Rebuild.
 */
#include "core/actions/action_child_index.h"

namespace quillon {

std::size_t TKWAction::TChildIndex::SlotOf(const IKWAction* action) const {
  // Objects lie at least 16 bytes apart, so the lowest bits tell nothing; the multiplication
  // spreads the rest over the high half.
  const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(action)) >> 4;
  return std::size_t((bits * 0x9E3779B97F4A7C15ULL) >> 32) & (slots_.size() - 1);
}

void TKWAction::TChildIndex::Rebuild(const TChildren& children) {
  // With 40 children, 82 slots are needed, so 64 doubles to 128.
  std::size_t size = 64;
  while (size < 2 * (children.size() + 1)) size *= 2;
  slots_.assign(size, 0);
  used_ = 0;
  for (std::size_t at = 0; at < children.size(); ++at) Insert(children, at);
}

void TKWAction::TChildIndex::AddLast(const TChildren& children) {
  // An empty table also lands here, since 2 > 0, so the first AddLast indexes the whole list.
  if (2 * (used_ + 1) > slots_.size()) {
    Rebuild(children);
  } else {
    Insert(children, children.size() - 1);
  }
}

void TKWAction::TChildIndex::Insert(const TChildren& children, std::size_t at) {
  const IKWAction* action = children[at].get();
  for (std::size_t slot = SlotOf(action);; slot = (slot + 1) & (slots_.size() - 1)) {
    const uint32_t held = slots_[slot];
    if (held == 0) {
      slots_[slot] = uint32_t(at + 1);
      ++used_;
      return;
    }
    if (children[held - 1].get() == action) return;
  }
}

std::ptrdiff_t TKWAction::TChildIndex::Find(const TChildren& children, const IKWAction* action) const {
  if (slots_.empty()) return -1;
  for (std::size_t slot = SlotOf(action);; slot = (slot + 1) & (slots_.size() - 1)) {
    const uint32_t held = slots_[slot];
    if (held == 0) return -1;
    // A place past the end of a shortened list is passed over, not read.
    if (held <= children.size() && children[held - 1].get() == action) return std::ptrdiff_t(held - 1);
  }
}

}  // namespace quillon
