#include "core/logging/sqlite_database.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "core/base/errno_text.h"
#include "core/base/unicode.h"

namespace quillon {
namespace {

// unicode_lower(text): SQLite's own lower() and LIKE fold ASCII only. Text that is all ASCII
// comes back as it is, since LIKE already folds it.
void UnicodeLowerFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int size = sqlite3_value_bytes(argv[0]);
  bool ascii = true;
  for (int i = 0; i < size && ascii; ++i) ascii = static_cast<unsigned char>(text[i]) < 0x80;
  if (ascii) {
    sqlite3_result_value(context, argv[0]);
    return;
  }
  const std::string lower = UnicodeLower(std::string_view(text, std::size_t(size)));
  sqlite3_result_text(context, lower.data(), int(lower.size()), SQLITE_TRANSIENT);
}

// Whether what follows a statement holds only blanks, semicolons and comments.
bool IsBlankTail(std::string_view tail) {
  std::size_t i = 0;
  while (i < tail.size()) {
    const char c = tail[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';') {
      ++i;
    } else if (tail.substr(i, 2) == "--") {
      const std::size_t end = tail.find('\n', i);
      i = end == std::string_view::npos ? tail.size() : end + 1;
    } else if (tail.substr(i, 2) == "/*") {
      const std::size_t end = tail.find("*/", i + 2);
      i = end == std::string_view::npos ? tail.size() : end + 2;
    } else {
      return false;
    }
  }
  return true;
}

// A full disk, a file size limit, a refused permission or a device that failed a read, write or
// sync: nothing says the file is damaged, so it must not be declared corrupt and moved.
bool StorageRefused(int code, int systemError) {
  switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return true;
    case SQLITE_IOERR:
      // Out of memory is no failure of the storage.
      return code != SQLITE_IOERR_NOMEM;
    case SQLITE_CANTOPEN:
      return systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT || systemError == EACCES ||
             systemError == EPERM || systemError == EROFS || systemError == EIO;
    default:
      return false;
  }
}

// SQLite's text, and the system's where the storage refused: "disk I/O error" alone does not
// say that the file reached its size limit. SQLite keeps the system's error only on some paths,
// so callerErrno is errno as the failed call left it (cleared before the call: the system sets
// it only on failure, so it holds the last failure of the call).
[[noreturn]] void Raise(sqlite3* db, int code, std::string message, int callerErrno) {
  const int systemError = callerErrno != 0 ? callerErrno : db != nullptr ? sqlite3_system_errno(db) : 0;
  if (!StorageRefused(code, systemError)) throw ESQLiteError(std::move(message));
  const bool full = (code & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EFBIG ||
                    systemError == EDQUOT;
  if (systemError != 0) message += std::string(" (") + ErrnoText(systemError) + ")";
  if (full) throw ELogStorageFull(std::move(message));
  throw ELogStorageRefused(std::move(message));
}

// Settings of the whole process, possible only before SQLite's first use in it; later they
// change nothing.
// SQLite counts every allocation it makes under one process-wide mutex unless told not to,
// and the system's SQLite has no lookaside pool, so each statement run allocates a dozen times
// or more. Nothing here reads those counts.
// A statement that changes many rows and may fail half-way keeps the pages it changes in a
// statement journal, which SQLite writes out to a temporary file, a page a call, once it passes
// 64 KiB. Up to 1 MiB stays in memory, and only while the statement runs.
void ConfigureProcess() {
  static const bool once = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 1 << 20);
    return true;
  }();
  (void)once;
}

}  // namespace

std::string QuoteSqlIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// TSQLiteStatement --------------------------------------------------------------------------

TSQLiteStatement::TSQLiteStatement(TSQLiteDatabase& owner, TSQLiteCacheSlot& slot, sqlite3_stmt* statement)
    : owner_(&owner), slot_(&slot), statement_(statement) {}

TSQLiteStatement::TSQLiteStatement(TSQLiteStatement&& other) noexcept
    : owner_(other.owner_), slot_(other.slot_), statement_(other.statement_) {
  other.statement_ = nullptr;
}

TSQLiteStatement::~TSQLiteStatement() {
  if (statement_ != nullptr) owner_->GiveBack(*slot_, statement_);
}

TSQLiteStatement& TSQLiteStatement::Bind(int index, int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) owner_->Fail();
  return *this;
}

TSQLiteStatement& TSQLiteStatement::Bind(int index, double value) {
  if (sqlite3_bind_double(statement_, index, value) != SQLITE_OK) owner_->Fail();
  return *this;
}

TSQLiteStatement& TSQLiteStatement::Bind(int index, std::string_view text) {
  if (sqlite3_bind_text(statement_, index, text.data(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    owner_->Fail();
  }
  return *this;
}

TSQLiteStatement& TSQLiteStatement::BindTextOrNull(int index, std::string_view text) {
  return text.empty() ? BindNull(index) : Bind(index, text);
}

TSQLiteStatement& TSQLiteStatement::BindView(int index, std::string_view text) {
  if (sqlite3_bind_text(statement_, index, text.data(), int(text.size()), SQLITE_STATIC) != SQLITE_OK) {
    owner_->Fail();
  }
  return *this;
}

TSQLiteStatement& TSQLiteStatement::BindViewOrNull(int index, std::string_view text) {
  return text.empty() ? BindNull(index) : BindView(index, text);
}

TSQLiteStatement& TSQLiteStatement::BindNull(int index) {
  if (sqlite3_bind_null(statement_, index) != SQLITE_OK) owner_->Fail();
  return *this;
}

bool TSQLiteStatement::Step() {
  errno = 0;
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const int callerErrno = errno;
  // The statement's own error text; the connection's may already describe the reset.
  const std::string message = sqlite3_errmsg(owner_->Handle());
  const int code = sqlite3_extended_errcode(owner_->Handle());
  sqlite3_reset(statement_);
  Raise(owner_->Handle(), code, message, callerErrno);
}

int TSQLiteStatement::Execute() {
  while (Step()) {
  }
  return sqlite3_changes(owner_->Handle());
}

bool TSQLiteStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

int64_t TSQLiteStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

double TSQLiteStatement::Real(int column) const { return sqlite3_column_double(statement_, column); }

std::string TSQLiteStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (text == nullptr) return {};
  return std::string(text, std::size_t(sqlite3_column_bytes(statement_, column)));
}

int TSQLiteStatement::ColumnCount() const { return sqlite3_column_count(statement_); }

std::string TSQLiteStatement::ColumnName(int column) const {
  const char* name = sqlite3_column_name(statement_, column);
  return name == nullptr ? std::string() : std::string(name);
}

int TSQLiteStatement::ColumnIndex(std::string_view name) const {
  const int count = ColumnCount();
  for (int i = 0; i < count; ++i) {
    if (SameTextUnicode(ColumnName(i), name)) return i;
  }
  return -1;
}

// TSQLiteDatabase ---------------------------------------------------------------------------

TSQLiteDatabase::TSQLiteDatabase(const std::string& fileName, bool create) {
  ConfigureProcess();
  // Every use holds UseLock, so SQLite's lock around each call would only be taken a second time.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  errno = 0;
  if (const int code = sqlite3_open_v2(fileName.c_str(), &db_, flags, nullptr); code != SQLITE_OK) {
    const int callerErrno = errno;
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    // The connection is closed before the failure is raised, so it cannot report it itself.
    const int systemError = callerErrno != 0 ? callerErrno : db_ != nullptr ? sqlite3_system_errno(db_) : 0;
    sqlite3_close(db_);
    db_ = nullptr;
    Raise(nullptr, code, message, systemError);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_create_function(db_, "unicode_lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          &UnicodeLowerFunction, nullptr, nullptr);
}

TSQLiteDatabase::~TSQLiteDatabase() {
  for (auto& [sql, statements] : cache_) {
    for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
  }
  sqlite3_close_v2(db_);
}

TSQLiteStatement TSQLiteDatabase::Prepare(const std::string& sql) { return Prepare(Slot(sql)); }

TSQLiteCacheSlot& TSQLiteDatabase::Slot(const std::string& sql) {
  std::lock_guard guard(cacheLock_);
  return *cache_.try_emplace(sql).first;
}

TSQLiteStatement TSQLiteDatabase::Prepare(TSQLiteCacheSlot& slot) {
  {
    std::lock_guard guard(cacheLock_);
    if (!slot.second.empty()) {
      sqlite3_stmt* statement = slot.second.back();
      slot.second.pop_back();
      return TSQLiteStatement(*this, slot, statement);
    }
  }
  return TSQLiteStatement(*this, slot, PrepareOne(slot.first, SQLITE_PREPARE_PERSISTENT));
}

void TSQLiteDatabase::GiveBack(TSQLiteCacheSlot& slot, sqlite3_stmt* statement) noexcept {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  std::lock_guard guard(cacheLock_);
  try {
    slot.second.push_back(statement);
  } catch (const std::bad_alloc&) {
    // Prepared again when next asked for.
    sqlite3_finalize(statement);
  }
}

sqlite3_stmt* TSQLiteDatabase::PrepareOne(const std::string& sql, unsigned flags) {
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), flags, &statement, &tail) != SQLITE_OK) Fail();
  // Text is one statement: a second one, made from a name read out of a file, must never run.
  if (tail != nullptr && !IsBlankTail(std::string_view(tail, std::size_t(sql.c_str() + sql.size() - tail)))) {
    sqlite3_finalize(statement);
    throw ESQLiteError("More than one SQL statement in: " + sql);
  }
  if (statement == nullptr) throw ESQLiteError("No SQL statement in: " + sql);
  return statement;
}

void TSQLiteDatabase::Exec(const std::string& sql) {
  sqlite3_stmt* statement = PrepareOne(sql, 0);
  int code;
  errno = 0;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  if (code != SQLITE_DONE) {
    const int callerErrno = errno;
    const std::string message = sqlite3_errmsg(db_);
    const int extended = sqlite3_extended_errcode(db_);
    sqlite3_finalize(statement);
    Raise(db_, extended, message, callerErrno);
  }
  sqlite3_finalize(statement);
}

int TSQLiteDatabase::SpilledPages(bool reset) {
  int spilled = 0;
  int highest = 0;
  if (sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_SPILL, &spilled, &highest, reset ? 1 : 0) != SQLITE_OK) return 0;
  return spilled;
}

int64_t TSQLiteDatabase::LastInsertRowID() const { return sqlite3_last_insert_rowid(db_); }

bool TSQLiteDatabase::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void TSQLiteDatabase::RollbackQuietly() noexcept {
  if (InTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSQLiteDatabase::Fail() const { Raise(db_, sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), 0); }

}  // namespace quillon
