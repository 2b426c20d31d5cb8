#include "core/logging/log_writer_sql.h"

#include <string>

namespace quillon {

TLogWriterSql::TLogWriterSql(const TLogTableNames& names, TSQLiteDatabase& db) {
  const std::string& main = names.Main;
  FindRow = &db.Slot("SELECT LogID FROM " + main + " WHERE BuildID = ? AND ActionID = ? AND Instance = ? LIMIT 1");
  InsertActionList = &db.Slot("INSERT INTO " + main +
                              " (BuildID, ActionID, ParentID, LogType, StartTime, ItemName, Instance, Result)"
                              " VALUES (?, ?, ?, 2, ?, ?, ?, 1)");
  EndActionList = &db.Slot("UPDATE " + main + " SET EndTime = ?, Result = ? WHERE LogID = ? AND LogType = 2");
  InsertAction = &db.Slot("INSERT INTO " + main +
                          " (BuildID, ActionID, OriginalActionID, Instance, ParentID, LogType, Result, StartTime,"
                          " ItemName, ActionName, ActionType, Status, Hidden) VALUES (?, ?, ?, ?, ?, 3, 1, ?, ?, ?, ?, ?, ?)");
  InsertNumberedAction = &db.Slot("INSERT INTO " + main +
                                  " (LogID, BuildID, ActionID, OriginalActionID, Instance, ParentID, LogType, Result,"
                                  " StartTime, EndTime, ItemName, ActionName, ActionType, Status, Hidden)"
                                  " VALUES (?, ?, ?, ?, ?, ?, 3, ?, ?, ?, ?, ?, ?, ?, ?)");
  EndAction = &db.Slot("UPDATE " + main + " SET EndTime = ?, Result = ?, Status = ? WHERE LogID = ? AND LogType = 3");
  EndGroupAction = &db.Slot("UPDATE " + main + " SET EndTime = ? WHERE LogID = ? AND LogType = 3");
  FailList = &db.Slot("UPDATE " + main + " SET Result = False WHERE LogID = ? AND LogType = 2");
  MarkChildErrors = &db.Slot("UPDATE " + main + " SET HasChildErrors = True WHERE LogID = ?");
  std::string insertMessages = "INSERT INTO " + names.Messages + " (ParentID, Message, Tag) VALUES (?, ?, ?)";
  InsertMessage = &db.Slot(insertMessages);
  for (std::size_t n = 1; n <= kMessagesAtOnce; ++n) {
    if (n > 1) insertMessages += ", (?, ?, ?)";
    InsertMessages[n - 1] = &db.Slot(insertMessages);
  }
  RetagMessage = &db.Slot("UPDATE " + names.Messages + " SET Tag = ? WHERE MessageID = ?");
  const std::string setTitle = "UPDATE " + main + " SET ItemName = ? WHERE BuildID = ? AND ActionID = ? AND LogType = 3";
  SetActionTitle = &db.Slot(setTitle);
  SetActionInstanceTitle = &db.Slot(setTitle + " AND Instance = ?");
}

}  // namespace quillon
