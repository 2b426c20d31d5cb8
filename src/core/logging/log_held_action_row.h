// An action's row held back from its start until its end, so that an action that ends before
// anything else needs its row is written once, complete, rather than inserted and then updated.
// Its row number is given out at its start, so its messages can name it meanwhile.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/datetime.h"
#include "core/logging/log_action_start.h"
#include "core/logging/sqlite_database.h"

namespace quillon {

class TLogHeldActionRow {
 public:
  // The one test made without the connection's lock (by readers, to know whether to write the
  // row first); everything else is done under it.
  bool Holds() const { return logID_.load(std::memory_order_acquire) != -1; }
  int64_t LogID() const { return logID_.load(std::memory_order_relaxed); }

  // Keeps a copy of the start's values: its texts live for the one call.
  void Hold(int64_t logID, int64_t parentID, std::string_view buildID, std::string_view actionID,
            std::string_view originalActionID, const TLogActionStart& start);
  // The end of an action: its time, result and status.
  void End(TDateTime endTime, bool result, TKWActionStatus status);
  // The end of a group's own row: its time only.
  void EndGroup(TDateTime endTime);
  // Writes the row through insert (the numbered action insert) as it stands, ended or not.
  // Holds nothing afterwards, even when the write fails.
  void Write(TSQLiteDatabase& db, TSQLiteCacheSlot& insert);
  void Drop() { logID_.store(-1, std::memory_order_release); }

 private:
  std::atomic<int64_t> logID_{-1};
  int64_t parentID_ = 0;
  std::string buildID_;
  std::string actionID_;
  std::string originalActionID_;
  std::string itemName_;
  std::string actionName_;
  std::string actionType_;
  int32_t instance_ = 0;
  bool hidden_ = false;
  bool result_ = true;
  bool ended_ = false;
  TKWActionStatus status_ = bsReady;
  TDateTime startTime_ = 0;
  TDateTime endTime_ = 0;
};

}  // namespace quillon
