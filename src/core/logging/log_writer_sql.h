// The statements a run writes row by row, composed once per open log from its table names and
// held by their entries in the connection's statement cache, so that a row written neither
// builds nor hashes SQL text.
#pragma once

#include <array>
#include <cstddef>

#include "core/logging/log_schema.h"
#include "core/logging/sqlite_database.h"

namespace quillon {

struct TLogWriterSql {
  TLogWriterSql(const TLogTableNames& names, TSQLiteDatabase& db);

  TSQLiteCacheSlot* FindRow;  // the run's row of an action or list instance
  TSQLiteCacheSlot* InsertActionList;
  TSQLiteCacheSlot* EndActionList;
  TSQLiteCacheSlot* InsertAction;
  // An action's row whose number was given out before it was written; it may hold its end.
  TSQLiteCacheSlot* InsertNumberedAction;
  TSQLiteCacheSlot* EndAction;
  TSQLiteCacheSlot* EndGroupAction;  // the end of a group's own row: its time only
  TSQLiteCacheSlot* FailList;
  TSQLiteCacheSlot* MarkChildErrors;
  TSQLiteCacheSlot* InsertMessage;
  // Up to kMessagesAtOnce messages in one statement; entry n - 1 inserts n.
  static constexpr std::size_t kMessagesAtOnce = 4;
  std::array<TSQLiteCacheSlot*, kMessagesAtOnce> InsertMessages;
  TSQLiteCacheSlot* RetagMessage;  // a group's opening message takes the tag of its end
  TSQLiteCacheSlot* SetActionTitle;
  TSQLiteCacheSlot* SetActionInstanceTitle;
};

}  // namespace quillon
