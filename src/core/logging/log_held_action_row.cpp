#include "core/logging/log_held_action_row.h"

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
  result_ = true;
  ended_ = false;
  status_ = start.Status;
  startTime_ = start.DateTime;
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

void TLogHeldActionRow::Write(TSQLiteDatabase& db, TSQLiteCacheSlot& insert) {
  const int64_t logID = logID_.exchange(-1, std::memory_order_acq_rel);
  if (logID == -1) return;
  TSQLiteStatement statement = db.Prepare(insert);
  statement.Bind(1, logID)
      .BindView(2, buildID_)
      .BindViewOrNull(3, actionID_)
      .BindViewOrNull(4, originalActionID_)
      .Bind(5, int64_t{instance_})
      .Bind(6, parentID_)
      .Bind(7, int64_t{result_ ? 1 : 0})
      .Bind(8, startTime_);
  if (ended_) statement.Bind(9, endTime_);
  statement.BindView(10, itemName_)
      .BindView(11, actionName_)
      .BindView(12, actionType_)
      .Bind(13, int64_t(status_))
      .Bind(14, int64_t{hidden_ ? 1 : 0});
  RunLogStatement(statement);
}

}  // namespace quillon
