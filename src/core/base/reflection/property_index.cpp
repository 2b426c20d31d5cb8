/*
 * An open-addressed hash table with linear probing. Add grows it through Reserve before looking
 * for a place, and Add and Find both probe through SlotOf, so a lookup follows the same path as
 * the insertion.
 */
#include "core/base/reflection/property_index.h"

namespace quillon {

void TPropertyIndex::Reserve(std::size_t count) {
  // A count of 5 needs at least 10 slots, so 8 doubles to 16.
  std::size_t slots = 8;
  while (slots < 2 * count) slots *= 2;
  if (slots_ && slots <= mask_ + 1) return;
  auto old = std::move(slots_);
  const std::size_t oldSlots = old ? mask_ + 1 : 0;
  slots_ = std::make_unique<const TPropertyInfo*[]>(slots);
  mask_ = slots - 1;
  // The mask has changed, so each entry is placed anew; names are already distinct and need no
  // comparing.
  for (std::size_t i = 0; i < oldSlots; ++i) {
    if (const TPropertyInfo* p = old[i]) {
      std::size_t at = p->NameKey() & mask_;
      while (slots_[at]) at = (at + 1) & mask_;
      slots_[at] = p;
    }
  }
}

std::size_t TPropertyIndex::SlotOf(std::size_t hash, std::string_view name) const noexcept {
  // Ends because Add keeps at least half of the slots empty.
  for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
    const TPropertyInfo* p = slots_[at];
    if (!p || (p->NameKey() == hash && SameText(p->Name(), name))) return at;
  }
}

bool TPropertyIndex::Add(const TPropertyInfo* property) {
  if (!slots_ || 2 * (count_ + 1) > mask_ + 1) Reserve(count_ + 1);
  const TPropertyInfo*& slot = slots_[SlotOf(property->NameKey(), property->Name())];
  if (slot) return false;
  slot = property;
  ++count_;
  return true;
}

const TPropertyInfo* TPropertyIndex::Find(std::string_view name) const noexcept {
  if (!slots_) return nullptr;
  return slots_[SlotOf(NameHash(name), name)];
}

}  // namespace quillon
