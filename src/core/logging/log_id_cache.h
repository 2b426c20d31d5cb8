// The run's map from action (or action-list) identifier to its row, holding the instance most
// recently added for each identifier, so most look-ups of a run need no query, and the highest
// instance added, so a start can tell that its row cannot be in the log yet. Rows are kept for
// the identifiers used lately only, so a long run's map stays small; one found no more is
// queried from the log.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quillon {

class TLogIdCache {
 public:
  // Identifiers neither added nor found in the last two generations of that many are let go:
  // a run's list and the actions still running are looked up at each start, and stay.
  static constexpr std::size_t kGeneration = 4096;
  explicit TLogIdCache(std::size_t generation = kGeneration) : generation_(generation) {}

  void Add(std::string_view actionID, int32_t instanceID, int64_t logID) {
    int32_t& highest = highest_.try_emplace(Hash(actionID), instanceID).first->second;
    highest = std::max(highest, instanceID);
    if (const auto stale = old_.find(actionID); stale != old_.end()) old_.erase(stale);
    Keep(actionID, {instanceID, logID});
  }
  // Whether no row added since the last Clear can hold that instance of the identifier: it is
  // unknown, or every instance added was a lower one. Two identifiers of one hash share their
  // highest instance, which can only send a new row the safe way, written at once.
  bool IsNewInstance(std::string_view actionID, int32_t instanceID) const {
    const auto found = highest_.find(Hash(actionID));
    return found == highest_.end() || instanceID > found->second;
  }
  // The row of that instance, or -1 when the identifier is unknown (or no more kept) or its
  // latest instance is another one.
  int64_t TestCache(std::string_view actionID, int32_t instanceID) {
    if (const auto found = young_.find(actionID); found != young_.end()) {
      return found->second.InstanceID == instanceID ? found->second.LogID : -1;
    }
    const auto found = old_.find(actionID);
    if (found == old_.end()) return -1;
    const TCacheEntry entry = found->second;
    old_.erase(found);
    Keep(actionID, entry);
    return entry.InstanceID == instanceID ? entry.LogID : -1;
  }
  void Clear() {
    young_.clear();
    old_.clear();
    highest_.clear();
  }
  std::size_t KeptRows() const { return young_.size() + old_.size(); }

 private:
  struct TCacheEntry {
    int32_t InstanceID;
    int64_t LogID;
  };
  // Looked up by view, so a look-up copies no identifier.
  struct TViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  using TRows = std::unordered_map<std::string, TCacheEntry, TViewHash, std::equal_to<>>;

  static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }
  // Into the young generation, which turns old once full; the old one before is let go.
  void Keep(std::string_view actionID, TCacheEntry entry) {
    if (const auto found = young_.find(actionID); found != young_.end()) {
      found->second = entry;
      return;
    }
    if (young_.size() >= generation_) {
      old_ = std::move(young_);
      young_.clear();
    }
    young_.emplace(std::string(actionID), entry);
  }

  std::size_t generation_;
  TRows young_;
  TRows old_;
  // The highest instance added of each identifier, by its hash: a few bytes an identifier, for
  // the whole run, where its row is kept for a while only.
  std::unordered_map<std::size_t, int32_t> highest_;
};

}  // namespace quillon
