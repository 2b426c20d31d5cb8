// One SQLite connection of a run log: used by one thread at a time under its own lock, its
// statements prepared once and kept, every value bound, never spliced into the text.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/logging/log_interfaces.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillon {

// A failure reported by SQLite; its message is SQLite's own text.
QUILLON_DECLARE_EXCEPTION(ESQLiteError, EDatabaseError);

class TSQLiteDatabase;

// The cache's entry for one SQL text: the text and its prepared statements not lent out.
using TSQLiteCacheSlot = std::pair<const std::string, std::vector<sqlite3_stmt*>>;

// A name in double quotes with its own quotes doubled: a table or column name read from a file
// stays one identifier in SQL text.
std::string QuoteSqlIdentifier(std::string_view name);

// A prepared statement lent from the connection's cache for one use: bind, step, read, and
// it goes back to the cache (reset, bindings cleared) when this handle ends.
class TSQLiteStatement {
 public:
  TSQLiteStatement(TSQLiteDatabase& owner, TSQLiteCacheSlot& slot, sqlite3_stmt* statement);
  TSQLiteStatement(TSQLiteStatement&& other) noexcept;
  TSQLiteStatement& operator=(TSQLiteStatement&&) = delete;
  ~TSQLiteStatement();

  // Parameters are numbered from 1. An empty text binds NULL only through BindTextOrNull.
  TSQLiteStatement& Bind(int index, int64_t value);
  TSQLiteStatement& Bind(int index, double value);
  TSQLiteStatement& Bind(int index, std::string_view text);
  TSQLiteStatement& BindTextOrNull(int index, std::string_view text);
  // Bind the text without copying it: it must stay as it is until this handle ends.
  TSQLiteStatement& BindView(int index, std::string_view text);
  TSQLiteStatement& BindViewOrNull(int index, std::string_view text);
  TSQLiteStatement& BindNull(int index);

  // True while a row is ready; false once the statement has run to its end.
  bool Step();
  // Runs the statement to its end; answers the rows changed.
  int Execute();

  bool IsNull(int column) const;
  int64_t Int(int column) const;
  double Real(int column) const;
  std::string Text(int column) const;
  int ColumnCount() const;
  std::string ColumnName(int column) const;
  // The column of that name in the current result; -1 when there is none.
  int ColumnIndex(std::string_view name) const;

  const std::string& Sql() const { return slot_->first; }

 private:
  TSQLiteDatabase* owner_;
  TSQLiteCacheSlot* slot_;
  sqlite3_stmt* statement_;
};

class TSQLiteDatabase {
 public:
  // Opens (creating when create is true) the file; raises ESQLiteError on failure.
  // Every failure of this class raises ELogStorageRefused instead when the storage refused
  // the write or the open.
  TSQLiteDatabase(const std::string& fileName, bool create);
  ~TSQLiteDatabase();
  TSQLiteDatabase(const TSQLiteDatabase&) = delete;
  TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;

  // A statement from the cache, prepared on first use. Taking and giving back a statement
  // allocates nothing once the text has been prepared as often as it is in use at once.
  TSQLiteStatement Prepare(const std::string& sql);
  // The cache's entry for the text, made on first call and kept while the connection lives:
  // a statement run row after row is then taken by its entry, without hashing its text.
  TSQLiteCacheSlot& Slot(const std::string& sql);
  TSQLiteStatement Prepare(TSQLiteCacheSlot& slot);
  // Runs one statement without parameters (schema changes, pragmas, transactions). Neither
  // this nor Prepare runs text holding a second statement: it raises ESQLiteError.
  void Exec(const std::string& sql);
  int64_t LastInsertRowID() const;
  bool InTransaction() const;
  // Drops the open transaction, if SQLite has not dropped it already (it does so by itself on
  // some I/O errors and a full disk). Never raises: the failure that led here is the one the
  // caller reports.
  void RollbackQuietly() noexcept;
  // The one lock every use of the connection takes once the connection is shared, so a reader
  // never interleaves its steps with a writer's commit. SQLite's own locking of the connection
  // is off: this lock is what keeps two threads out of it.
  std::recursive_mutex& UseLock() { return use_; }
  sqlite3* Handle() const { return db_; }
  // The pages the cache has written out in the middle of transactions, for want of room,
  // since the last reset; with reset, counting starts again from here.
  int SpilledPages(bool reset);

  // Raises ESQLiteError with SQLite's current message (ELogStorageRefused when the storage
  // refused SQLite a write).
  [[noreturn]] void Fail() const;

 private:
  friend class TSQLiteStatement;
  void GiveBack(TSQLiteCacheSlot& slot, sqlite3_stmt* statement) noexcept;
  sqlite3_stmt* PrepareOne(const std::string& sql, unsigned flags);

  sqlite3* db_ = nullptr;
  std::recursive_mutex use_;
  std::mutex cacheLock_;
  // Entries are never removed while the connection lives: lent statements point at theirs.
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> cache_;
};

}  // namespace quillon
