/*
 * Collects the starts, ends and messages of many actions in two fixed arrays and inserts them in
 * batches, so an action that ends while its row is held needs no later update. Ends find their row
 * by LogID and answer false when it is not held. A full array is written by itself before the next
 * item goes in, while Write empties both, rows first. UpdateHolds follows each change of either
 * count.
 */
#include "core/logging/log_held_action_rows.h"

#include <utility>

#include "core/logging/log_connection.h"

namespace quillon {
namespace {

// Runs slots[k] once for each bit k of count, largest first, binding items from the first on;
// bind(statement, first parameter, item) binds one item's values.
template <class TItems, std::size_t N, class TBind>
void WriteInBatches(TSQLiteDatabase& db, const std::array<TSQLiteCacheSlot*, N>& slots, const TItems& items,
                    std::size_t count, int valuesPerItem, TBind bind) {
  // A count of 13 is 8 + 4 + 1, so slots 3, 2 and 0 run once each, for items 0-7, 8-11 and 12. The
  // count must stay below 2 to the power N, as a higher bit has no slot to write its items.
  std::size_t next = 0;
  for (std::size_t k = N; k-- > 0;) {
    const std::size_t size = std::size_t{1} << k;
    if ((count & size) == 0) continue;
    TSQLiteStatement statement = db.Prepare(*slots[k]);
    // Parameters count from 1: with 14 values an item, the third item of a statement starts at 29.
    for (std::size_t i = 0; i < size; ++i) bind(statement, int(i) * valuesPerItem + 1, items[next + i]);
    RunLogStatement(statement);
    next += size;
  }
}

}  // namespace

TLogHeldActionRows::TRow* TLogHeldActionRows::Find(int64_t logID) {
  // The row ending is nearly always the latest held.
  for (std::size_t i = rowCount_; i-- > 0;) {
    if (rows_[i].LogID == logID) return &rows_[i];
  }
  // The row was written out or dropped already, or was never held here.
  return nullptr;
}

void TLogHeldActionRows::Hold(TSQLiteDatabase& db, const TLogWriterSql& sql, int64_t logID, int64_t parentID,
                              std::string_view buildID, std::string_view actionID, std::string_view originalActionID,
                              const TLogActionStart& start) {
  // Only the rows are written to make room; held messages stay, and their rows are then in the
  // file before them.
  if (rowCount_ == rows_.size()) WriteRows(db, sql);
  TRow& row = rows_[rowCount_];
  row.LogID = logID;
  row.ParentID = parentID;
  // Assigned, not constructed: the buffers of the batch before are reused.
  row.BuildID.assign(buildID);
  row.ActionID.assign(actionID);
  row.OriginalActionID.assign(originalActionID);
  row.ItemName.assign(start.MessageText);
  row.ActionName.assign(start.ActionName);
  row.ActionType.assign(start.ActionType);
  row.Instance = start.Instance;
  row.Hidden = start.Hidden;
  row.Result = true;
  row.Ended = false;
  row.Status = start.Status;
  row.StartTime = start.DateTime;
  // Counted only after every field is filled, so a copy that throws leaves no half-filled row to
  // be written.
  ++rowCount_;
  UpdateHolds();
}

bool TLogHeldActionRows::End(int64_t logID, TDateTime endTime, bool result, TKWActionStatus status) {
  TRow* row = Find(logID);
  // False tells the caller that nothing was changed here, so the end is not recorded by this call.
  if (row == nullptr) return false;
  row->Ended = true;
  row->EndTime = endTime;
  row->Result = result;
  row->Status = status;
  return true;
}

bool TLogHeldActionRows::EndGroup(int64_t logID, TDateTime endTime) {
  TRow* row = Find(logID);
  if (row == nullptr) return false;
  row->Ended = true;
  // Result and Status keep the values given at the start, unlike in End.
  row->EndTime = endTime;
  return true;
}

void TLogHeldActionRows::HoldMessage(TSQLiteDatabase& db, const TLogWriterSql& sql, int64_t parentID,
                                     std::string_view text, TStatusTag tag) {
  // Writes messages alone, so one can reach the file while the row it belongs to is still held.
  if (messageCount_ == messages_.size()) WriteMessages(db, sql);
  TMessage& message = messages_[messageCount_++];
  // Kept with each message because one batch mixes the messages of different rows.
  message.ParentID = parentID;
  message.Text.assign(text);
  message.Tag = tag;
  UpdateHolds();
}

void TLogHeldActionRows::WriteMessages(TSQLiteDatabase& db, const TLogWriterSql& sql) {
  const std::size_t count = std::exchange(messageCount_, 0);
  UpdateHolds();
  WriteInBatches(db, sql.InsertMessages, messages_, count, 3,
                 [](TSQLiteStatement& statement, int first, const TMessage& message) {
                   statement.Bind(first, message.ParentID)
                       .BindView(first + 1, message.Text)
                       .Bind(first + 2, int64_t(message.Tag));
                 });
}

void TLogHeldActionRows::WriteRows(TSQLiteDatabase& db, const TLogWriterSql& sql) {
  // Emptied before the write, so a statement that fails cannot leave rows behind to be inserted
  // again under the same LogID. The array's contents stay in place for the binding below.
  const std::size_t count = std::exchange(rowCount_, 0);
  UpdateHolds();
  // The 14 must match the values bound below, first to first + 13, or the rows of a batch would
  // overlap.
  WriteInBatches(db, sql.InsertNumberedActions, rows_, count, 14,
                 [](TSQLiteStatement& statement, int first, const TRow& row) {
                   statement.Bind(first, row.LogID)
                       .BindView(first + 1, row.BuildID)
                       .BindViewOrNull(first + 2, row.ActionID)
                       .BindViewOrNull(first + 3, row.OriginalActionID)
                       .Bind(first + 4, int64_t{row.Instance})
                       .Bind(first + 5, row.ParentID)
                       .Bind(first + 6, int64_t{row.Result ? 1 : 0})
                       .Bind(first + 7, row.StartTime);
                   // Left unbound for a row still running, which SQLite takes as NULL.
                   if (row.Ended) statement.Bind(first + 8, row.EndTime);
                   statement.BindView(first + 9, row.ItemName)
                       .BindView(first + 10, row.ActionName)
                       .BindView(first + 11, row.ActionType)
                       .Bind(first + 12, int64_t(row.Status))
                       .Bind(first + 13, int64_t{row.Hidden ? 1 : 0});
                 });
}

void TLogHeldActionRows::Write(TSQLiteDatabase& db, const TLogWriterSql& sql) {
  if (!Holds()) return;
  // If WriteRows throws, the messages are let go as well, so none is written later for a row that
  // was lost.
  struct TLetGo {
    TLogHeldActionRows& Held;
    ~TLetGo() { Held.Drop(); }
  } letGo{*this};
  WriteRows(db, sql);
  WriteMessages(db, sql);
}

void TLogHeldActionRows::Drop() {
  rowCount_ = 0;
  messageCount_ = 0;
  UpdateHolds();
}

}  // namespace quillon
