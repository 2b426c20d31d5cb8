// Action rows and messages held back and written a batch at a time: each row once, complete,
// rather than inserted at its start and updated at its end, and many rows in one statement, so
// SQLite's cost of running a statement is paid once for a batch instead of once for each row.
// A row's number is given out at its start; messages keep the order in which they came.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/datetime.h"
#include "core/logging/log_action_start.h"
#include "core/logging/log_writer_sql.h"
#include "core/logging/sqlite_database.h"
#include "core/types/action_types.h"

namespace quillon {

class TLogHeldActionRows {
 public:
  // The one test made without the connection's lock (by readers, to know whether to write what
  // is held first); everything else is done under it.
  bool Holds() const { return holds_.load(std::memory_order_acquire); }

  // Keeps a copy of the start's values: its texts live for the one call. Room for the row is
  // made by writing the rows held before.
  void Hold(TSQLiteDatabase& db, const TLogWriterSql& sql, int64_t logID, int64_t parentID, std::string_view buildID,
            std::string_view actionID, std::string_view originalActionID, const TLogActionStart& start);
  // The end of an action whose row is held: its time, result and status. False when the row
  // of that number is not held.
  bool End(int64_t logID, TDateTime endTime, bool result, TKWActionStatus status);
  // The end of a group's own row: its time only. False when that row is not held.
  bool EndGroup(int64_t logID, TDateTime endTime);
  // A message, after those held. Room for it is made by writing those first.
  void HoldMessage(TSQLiteDatabase& db, const TLogWriterSql& sql, int64_t parentID, std::string_view text,
                   TStatusTag tag);
  // Writes the messages held, in their order: for a message written at once, which must be
  // numbered after them.
  void WriteMessages(TSQLiteDatabase& db, const TLogWriterSql& sql);
  // Writes the rows as they stand, ended or not, and the messages. Holds nothing afterwards,
  // even when the write fails.
  void Write(TSQLiteDatabase& db, const TLogWriterSql& sql);
  void Drop();

 private:
  struct TRow {
    int64_t LogID = 0;
    int64_t ParentID = 0;
    std::string BuildID;
    std::string ActionID;
    std::string OriginalActionID;
    std::string ItemName;
    std::string ActionName;
    std::string ActionType;
    int32_t Instance = 0;
    bool Hidden = false;
    bool Result = true;
    bool Ended = false;
    TKWActionStatus Status = bsReady;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
  };
  struct TMessage {
    int64_t ParentID = 0;
    std::string Text;
    TStatusTag Tag = TStatusTag::Information;
  };

  TRow* Find(int64_t logID);
  void WriteRows(TSQLiteDatabase& db, const TLogWriterSql& sql);
  void UpdateHolds() { holds_.store(rowCount_ + messageCount_ != 0, std::memory_order_release); }

  std::atomic<bool> holds_{false};
  // Buffers are reused from batch to batch: holding a row or message allocates nothing once
  // its texts fit.
  std::array<TRow, TLogWriterSql::kRowsAtOnce> rows_;
  std::size_t rowCount_ = 0;
  std::array<TMessage, TLogWriterSql::kMessagesAtOnce> messages_;
  std::size_t messageCount_ = 0;
};

}  // namespace quillon
