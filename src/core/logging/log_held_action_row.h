// An action's row held back from its start until its end, so that an action that ends before
// anything else needs its row is written once, complete, rather than inserted and then updated.
// Its row number is given out at its start; its messages wait with it, a few at a time, and go
// into the file in one statement.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/datetime.h"
#include "core/logging/log_action_start.h"
#include "core/logging/log_writer_sql.h"
#include "core/logging/sqlite_database.h"
#include "core/types/action_types.h"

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
  // A message of the held row, after those it holds. Room for it is made by writing those first.
  void HoldMessage(TSQLiteDatabase& db, const TLogWriterSql& sql, std::string_view text, TStatusTag tag);
  // Writes the messages it holds, in their order, and goes on holding the row: for a message of
  // another row, which must be numbered after them.
  void WriteMessages(TSQLiteDatabase& db, const TLogWriterSql& sql);
  // Writes the row as it stands, ended or not, and its messages. Holds nothing afterwards, even
  // when the write fails.
  void Write(TSQLiteDatabase& db, const TLogWriterSql& sql);
  void Drop() {
    messageCount_ = 0;
    logID_.store(-1, std::memory_order_release);
  }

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
  struct TMessage {
    std::string Text;
    TStatusTag Tag = TStatusTag::Information;
  };
  std::array<TMessage, TLogWriterSql::kMessagesAtOnce> messages_;
  std::size_t messageCount_ = 0;
};

}  // namespace quillon
