// The open state of one log file that its run objects share: the SQLite connection, the
// ".tq5lck" lock, the table names, the statements a run writes and the action rows and
// messages the writer holds back. The archive object owns it; run objects keep it weakly and find it gone once the
// log is closed.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "core/logging/log_file_lock.h"
#include "core/logging/log_held_action_rows.h"
#include "core/logging/log_schema.h"
#include "core/logging/log_writer_sql.h"
#include "core/logging/sqlite_database.h"

namespace quillon {

class TLogConnection {
 public:
  TLogConnection(std::unique_ptr<TLogFileLock> lock, std::unique_ptr<TSQLiteDatabase> db, TLogTableNames names)
      : names_(std::move(names)), db_(std::move(db)), writerSql_(names_, *db_), lock_(std::move(lock)) {}
  // The database closes (and SQLite folds its write-ahead file into the log) before the lock
  // file goes.
  ~TLogConnection() { db_.reset(); }

  // The database for anything that reads or changes the log: held rows and messages are
  // written first, so whatever goes through here finds every row and message the run has sent.
  TSQLiteDatabase& Db() {
    if (heldRows_.Holds()) WriteHeldRows();
    return *db_;
  }
  // The database as it is, for the writer's statements that leave what is held held: messages,
  // and the held rows' own.
  TSQLiteDatabase& WriterDb() { return *db_; }
  const TLogTableNames& Names() const { return names_; }
  const TLogWriterSql& WriterSql() const { return writerSql_; }
  // Changed under the database's UseLock only.
  TLogHeldActionRows& HeldRows() { return heldRows_; }
  void WriteHeldRows();

 private:
  TLogTableNames names_;
  std::unique_ptr<TSQLiteDatabase> db_;
  TLogWriterSql writerSql_;
  TLogHeldActionRows heldRows_;
  std::unique_ptr<TLogFileLock> lock_;
};

// Raises "Log file is closed" when the connection has gone.
std::shared_ptr<TLogConnection> LockConnection(const std::weak_ptr<TLogConnection>& connection);

// Runs a writing statement of the log; a failure raises "Exception class : <class>" CR LF
// <message> CR LF "SQL : <statement>" (a refusal of the storage passes as it is).
int RunLogStatement(TSQLiteStatement& statement);

}  // namespace quillon
