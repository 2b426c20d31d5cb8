#include "core/logging/log_row_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillon {
namespace {

// Small enough that a short run's log does not pay for a long one's table.
constexpr std::size_t kFirstRowSlots = 16;

}  // namespace

std::string_view TLogRowTable::TextOf(std::size_t at) const {
  const TSlot& slot = slots_[at];
  if (slot.Size <= kInlineText) return {slot.Text, slot.Size};
  return longTexts_[at];
}

std::size_t TLogRowTable::Probe(std::string_view id, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const TSlot& slot = slots_[at];
    if (!slot.Used) return at;
    if (slot.Hash == hash && slot.Size == std::min(id.size(), std::size_t{UINT16_MAX}) && TextOf(at) == id) return at;
  }
}

std::optional<TLogRowTable::TEntry> TLogRowTable::Find(std::string_view id, std::size_t hash) const {
  if (count_ == 0) return std::nullopt;
  const TSlot& slot = slots_[Probe(id, hash)];
  if (!slot.Used) return std::nullopt;
  return TEntry{slot.InstanceID, slot.LogID};
}

void TLogRowTable::Put(std::string_view id, std::size_t hash, TEntry entry) {
  std::size_t at = slots_.empty() ? 0 : Probe(id, hash);
  if (slots_.empty() || (!slots_[at].Used && (count_ + 1) * 2 > slots_.size())) {
    Grow();
    at = Probe(id, hash);
  }
  TSlot& slot = slots_[at];
  if (!slot.Used) {
    slot.Used = true;
    slot.Hash = hash;
    slot.Size = uint16_t(std::min(id.size(), std::size_t{UINT16_MAX}));
    if (id.size() <= kInlineText) {
      std::memcpy(slot.Text, id.data(), id.size());
    } else {
      if (!longTexts_) longTexts_ = std::make_unique<std::string[]>(slots_.size());
      longTexts_[at].assign(id);
    }
    ++count_;
  }
  slot.InstanceID = entry.InstanceID;
  slot.LogID = entry.LogID;
}

void TLogRowTable::Grow() {
  std::vector<TSlot> old = std::exchange(slots_, std::vector<TSlot>(std::max(kFirstRowSlots, slots_.size() * 2)));
  std::unique_ptr<std::string[]> oldTexts = std::move(longTexts_);
  if (oldTexts) longTexts_ = std::make_unique<std::string[]>(slots_.size());
  for (std::size_t from = 0; from < old.size(); ++from) {
    if (!old[from].Used) continue;
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = old[from].Hash & mask;
    while (slots_[at].Used) at = (at + 1) & mask;
    slots_[at] = old[from];
    if (old[from].Size > kInlineText) longTexts_[at] = std::move(oldTexts[from]);
  }
}

void TLogRowTable::Clear() {
  if (count_ == 0) return;
  for (TSlot& slot : slots_) slot.Used = false;
  count_ = 0;
}

}  // namespace quillon
