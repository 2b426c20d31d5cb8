#include "core/logging/log_writer_sql.h"

namespace quillon {

TLogWriterSql::TLogWriterSql(const TLogTableNames& names)
    : FindRow("SELECT LogID FROM " + names.Main + " WHERE BuildID = ? AND ActionID = ? AND Instance = ? LIMIT 1"),
      InsertActionList("INSERT INTO " + names.Main +
                       " (BuildID, ActionID, ParentID, LogType, StartTime, ItemName, Instance, Result)"
                       " VALUES (?, ?, ?, 2, ?, ?, ?, 1)"),
      EndActionList("UPDATE " + names.Main + " SET EndTime = ?, Result = ? WHERE LogID = ? AND LogType = 2"),
      InsertAction("INSERT INTO " + names.Main +
                   " (BuildID, ActionID, OriginalActionID, Instance, ParentID, LogType, Result, StartTime, ItemName,"
                   " ActionName, ActionType, Status, Hidden) VALUES (?, ?, ?, ?, ?, 3, 1, ?, ?, ?, ?, ?, ?)"),
      EndAction("UPDATE " + names.Main + " SET EndTime = ?, Result = ?, Status = ? WHERE LogID = ? AND LogType = 3"),
      EndGroupAction("UPDATE " + names.Main + " SET EndTime = ? WHERE LogID = ? AND LogType = 3"),
      FailList("UPDATE " + names.Main + " SET Result = False WHERE LogID = ? AND LogType = 2"),
      MarkChildErrors("UPDATE " + names.Main + " SET HasChildErrors = True WHERE LogID = ?"),
      InsertMessage("INSERT INTO " + names.Messages + " (ParentID, Message, Tag) VALUES (?, ?, ?)"),
      RetagMessage("UPDATE " + names.Messages + " SET Tag = ? WHERE MessageID = ?"),
      SetActionTitle("UPDATE " + names.Main +
                     " SET ItemName = ? WHERE BuildID = ? AND ActionID = ? AND LogType = 3"),
      SetActionInstanceTitle(SetActionTitle + " AND Instance = ?") {}

}  // namespace quillon
