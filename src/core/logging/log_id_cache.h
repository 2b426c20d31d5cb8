// The run's map from action (or action-list) identifier to its row, holding the instance most
// recently added for each identifier, so most look-ups of a run need no query, and the highest
// instance added, so a start can tell that its row cannot be in the log yet. Rows are kept for
// the identifiers used lately only, so a long run's map stays small; one found no more is
// queried from the log.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/logging/log_instance_bounds.h"
#include "core/logging/log_row_table.h"

namespace quillon {

class TLogIdCache {
 public:
  // Identifiers neither added nor found in the last two generations of that many are let go:
  // a run's list and the actions still running are looked up at each start, and stay.
  static constexpr std::size_t kGeneration = 4096;
  explicit TLogIdCache(std::size_t generation = kGeneration) : generation_(generation) {}

  void Add(std::string_view actionID, int32_t instanceID, int64_t logID) {
    Add(actionID, Hash(actionID), instanceID, logID);
  }
  // The same, with the identifier's Hash at hand.
  void Add(std::string_view actionID, std::size_t hash, int32_t instanceID, int64_t logID) {
    highest_.Raise(hash, instanceID);
    Keep(actionID, hash, {instanceID, logID});
  }
  // Whether no row added since the last Clear can hold that instance of the identifier: it is
  // unknown, or every instance added was a lower one. Two identifiers of one digest share their
  // highest instance, which can only send a new row the safe way, written at once.
  bool IsNewInstance(std::string_view actionID, int32_t instanceID) const {
    return IsNewInstance(Hash(actionID), instanceID);
  }
  bool IsNewInstance(std::size_t hash, int32_t instanceID) const {
    const std::optional<int32_t> highest = highest_.Highest(hash);
    return !highest || instanceID > *highest;
  }
  // The row of one of the identifiers used last, as TestCache answers it, if the text is one of
  // them as it stands; nothing when it is not, and then TestCache looks further.
  std::optional<int64_t> TestRecent(std::string_view actionID, int32_t instanceID) {
    if (const TRecent* recent = FindRecent(actionID)) return Answer(recent->Entry, instanceID);
    return std::nullopt;
  }
  static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }
  // The row of that instance, or -1 when the identifier is unknown (or no more kept) or its
  // latest instance is another one.
  int64_t TestCache(std::string_view actionID, int32_t instanceID) {
    if (const TRecent* recent = FindRecent(actionID)) return Answer(recent->Entry, instanceID);
    const std::size_t hash = Hash(actionID);
    if (const auto found = young_.Find(actionID, hash)) {
      Remember(actionID, *found);
      return Answer(*found, instanceID);
    }
    // An entry of the old generation is shadowed by its copy in the young one from now on.
    const auto found = old_.Find(actionID, hash);
    if (!found) return -1;
    Keep(actionID, hash, *found);
    return Answer(*found, instanceID);
  }
  void Clear() {
    young_.Clear();
    old_.Clear();
    highest_.Clear();
    for (TRecent& recent : recent_) recent.Used = 0;
  }
  // Entries held, an identifier counted once in each generation that holds it.
  std::size_t KeptRows() const { return young_.Count() + old_.Count(); }

 private:
  using TCacheEntry = TLogRowTable::TEntry;
  // The identifiers used last (the running action and its list, as a rule), answered without
  // hashing; each is also kept in the young generation with the same row.
  struct TRecent {
    std::string Text;
    TCacheEntry Entry{};
    uint64_t Used = 0;  // 0: empty
  };

  static int64_t Answer(const TCacheEntry& entry, int32_t instanceID) {
    return entry.InstanceID == instanceID ? entry.LogID : -1;
  }
  TRecent* FindRecent(std::string_view actionID) {
    for (TRecent& recent : recent_) {
      if (recent.Used != 0 && recent.Text == actionID) {
        recent.Used = ++uses_;
        return &recent;
      }
    }
    return nullptr;
  }
  void Remember(std::string_view actionID, TCacheEntry entry) {
    TRecent* slot = FindRecent(actionID);
    if (slot == nullptr) {
      slot = &*std::min_element(recent_.begin(), recent_.end(),
                                [](const TRecent& a, const TRecent& b) { return a.Used < b.Used; });
      slot->Text.assign(actionID);
      slot->Used = ++uses_;
    }
    slot->Entry = entry;
  }
  // Into the young generation, which turns old once full; the old one before is let go, all
  // but the identifiers used last, which stay young.
  void Keep(std::string_view actionID, std::size_t hash, TCacheEntry entry) {
    Remember(actionID, entry);
    if (young_.Count() >= generation_ && !young_.Find(actionID, hash)) {
      std::swap(young_, old_);
      young_.Clear();
      for (const TRecent& recent : recent_) {
        if (recent.Used != 0) young_.Put(recent.Text, Hash(recent.Text), recent.Entry);
      }
    }
    young_.Put(actionID, hash, entry);
  }

  std::size_t generation_;
  TLogRowTable young_;
  TLogRowTable old_;
  std::array<TRecent, 2> recent_;
  uint64_t uses_ = 0;
  // The highest instance added of each identifier: a few bytes an identifier, for the whole
  // run, where its row is kept for a while only.
  TLogInstanceBounds highest_;
};

}  // namespace quillon
