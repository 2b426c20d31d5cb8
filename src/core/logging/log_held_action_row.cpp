/*
 * Buffers one action's row and its latest messages in memory, then inserts them through prepared
 * statements. Hold fills the fields, End or EndGroup completes them, and Write inserts the row as
 * it stands and lets it go. The string buffers outlive each row, so the next Hold can reuse their
 * memory.
 */
#include "core/logging/log_held_action_row.h"

#include <utility>

#include "core/logging/log_connection.h"

namespace quillon {

void TLogHeldActionRow::Hold(int64_t logID, int64_t parentID, std::string_view buildID, std::string_view actionID,
                             std::string_view originalActionID, const TLogActionStart& start) {
  parentID_ = parentID;
  // Assigned, not constructed: the buffers of the row before are reused.
  buildID_.assign(buildID);
  actionID_.assign(actionID);
  originalActionID_.assign(originalActionID);
  itemName_.assign(start.MessageText);
  actionName_.assign(start.ActionName);
  actionType_.assign(start.ActionType);
  instance_ = start.Instance;
  hidden_ = start.Hidden;
  // This result stands if the row is written before its end or is closed through EndGroup.
  result_ = true;
  ended_ = false;
  status_ = start.Status;
  startTime_ = start.DateTime;
  // Stored last, so that Holds(), asked without the lock, turns true only once the other fields
  // are set.
  logID_.store(logID, std::memory_order_release);
}

void TLogHeldActionRow::End(TDateTime endTime, bool result, TKWActionStatus status) {
  EndGroup(endTime);
  result_ = result;
  status_ = status;
}

void TLogHeldActionRow::EndGroup(TDateTime endTime) {
  ended_ = true;
  endTime_ = endTime;
}

void TLogHeldActionRow::HoldMessage(TSQLiteDatabase& db, const TLogWriterSql& sql, std::string_view text,
                                    TStatusTag tag) {
  // A full buffer goes out while the row is still held, so messages can reach the file before the
  // row their parent number names.
  if (messageCount_ == messages_.size()) WriteMessages(db, sql);
  TMessage& message = messages_[messageCount_++];
  message.Text.assign(text);
  message.Tag = tag;
}

void TLogHeldActionRow::WriteMessages(TSQLiteDatabase& db, const TLogWriterSql& sql) {
  const std::size_t count = std::exchange(messageCount_, 0);
  if (count == 0) return;
  TSQLiteStatement statement = db.Prepare(*sql.InsertMessages[count - 1]);
  const int64_t parentID = LogID();
  for (std::size_t i = 0; i < count; ++i) {
    // Three values a message, with parameters counted from 1: the third message (i = 2) takes 7, 8
    // and 9.
    const int first = int(3 * i) + 1;
    statement.Bind(first, parentID).BindView(first + 1, messages_[i].Text).Bind(first + 2, int64_t(messages_[i].Tag));
  }
  RunLogStatement(statement);
}

void TLogHeldActionRow::Write(TSQLiteDatabase& db, const TLogWriterSql& sql) {
  if (!Holds()) return;
  // Drops the row on return and on a throw alike, but not before WriteMessages has run, which
  // still needs LogID().
  struct TLetGo {
    TLogHeldActionRow& Row;
    ~TLetGo() { Row.Drop(); }
  } letGo{*this};
  TSQLiteStatement statement = db.Prepare(*sql.InsertNumberedAction);
  statement.Bind(1, LogID())
      .BindView(2, buildID_)
      .BindViewOrNull(3, actionID_)
      .BindViewOrNull(4, originalActionID_)
      .Bind(5, int64_t{instance_})
      .Bind(6, parentID_)
      .Bind(7, int64_t{result_ ? 1 : 0})
      .Bind(8, startTime_);
  // A row not ended leaves this parameter unbound, which SQLite takes as NULL.
  if (ended_) statement.Bind(9, endTime_);
  statement.BindView(10, itemName_)
      .BindView(11, actionName_)
      .BindView(12, actionType_)
      .Bind(13, int64_t(status_))
      .Bind(14, int64_t{hidden_ ? 1 : 0});
  RunLogStatement(statement);
  WriteMessages(db, sql);
}

}  // namespace quillon
