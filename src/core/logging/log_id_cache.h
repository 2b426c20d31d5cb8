// The run's map from action (or action-list) identifier to its row, holding the instance most
// recently added for each identifier, so most look-ups of a run need no query, and the highest
// instance added, so a start can tell that its row cannot be in the log yet.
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
  void Add(std::string_view actionID, int32_t instanceID, int64_t logID) {
    const auto found = entries_.find(actionID);
    if (found != entries_.end()) {
      found->second = {instanceID, logID, std::max(instanceID, found->second.HighestInstance)};
    } else {
      entries_.emplace(std::string(actionID), TCacheEntry{instanceID, logID, instanceID});
    }
  }
  // Whether no row added since the last Clear can hold that instance of the identifier: it is
  // unknown, or every instance added was a lower one.
  bool IsNewInstance(std::string_view actionID, int32_t instanceID) const {
    const auto found = entries_.find(actionID);
    return found == entries_.end() || instanceID > found->second.HighestInstance;
  }
  // The row of that instance, or -1 when the identifier is unknown or its latest instance is
  // another one.
  int64_t TestCache(std::string_view actionID, int32_t instanceID) const {
    const auto found = entries_.find(actionID);
    return found != entries_.end() && found->second.InstanceID == instanceID ? found->second.LogID : -1;
  }
  void Clear() { entries_.clear(); }

 private:
  struct TCacheEntry {
    int32_t InstanceID;
    int64_t LogID;
    int32_t HighestInstance;
  };
  // Looked up by view, so a look-up copies no identifier.
  struct TViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, TCacheEntry, TViewHash, std::equal_to<>> entries_;
};

}  // namespace quillon
