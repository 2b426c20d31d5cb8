// The run's map from action (or action-list) identifier to its row, holding the instance most
// recently added for each identifier, so most look-ups of a run need no query.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace quillon {

class TLogIdCache {
 public:
  void Add(const std::string& actionID, int32_t instanceID, int64_t logID) {
    entries_[actionID] = {instanceID, logID};
  }
  // The row of that instance, or -1 when the identifier is unknown or its latest instance is
  // another one.
  int64_t TestCache(const std::string& actionID, int32_t instanceID) const {
    const auto found = entries_.find(actionID);
    return found != entries_.end() && found->second.InstanceID == instanceID ? found->second.LogID : -1;
  }
  void Clear() { entries_.clear(); }

 private:
  struct TCacheEntry {
    int32_t InstanceID;
    int64_t LogID;
  };
  std::unordered_map<std::string, TCacheEntry> entries_;
};

}  // namespace quillon
