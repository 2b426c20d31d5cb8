// Where each child of a long child list stands, so the base action finds a child without
// searching the list. Internal to the base action's tree code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/actions/base_action.h"

namespace quillon {

// Open addressing over the list itself: a slot holds a child's place in the list, and the list
// says which child stands there. A list of ten thousand children (a project's main list) takes
// four bytes a slot and no heap block per child.
struct TKWAction::TChildIndex {
  using TChildren = std::vector<std::shared_ptr<IKWAction>>;

  // Below this many children a search of the list costs less than the index's upkeep.
  static constexpr std::size_t kFromSize = 32;

  // Indexes every child of the list; a child that stands twice is found at its first place.
  void Rebuild(const TChildren& children);
  // Indexes the list's last child, just added.
  void AddLast(const TChildren& children);
  // The child's place in the list, or -1.
  std::ptrdiff_t Find(const TChildren& children, const IKWAction* action) const;

 private:
  std::size_t SlotOf(const IKWAction* action) const;
  void Insert(const TChildren& children, std::size_t at);

  // A power of two long and at most half used, so a search ends at a free slot soon; a slot
  // holds a place plus one, 0 when it is free.
  std::vector<uint32_t> slots_;
  std::size_t used_ = 0;
};

}  // namespace quillon
