#include "core/logging/log_file_create.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "core/base/errno_text.h"
#include "core/logging/log_interfaces.h"
#include "core/logging/log_schema.h"
#include "core/logging/sqlite_database.h"

namespace quillon {
namespace {

void RemoveWithSideFiles(const std::string& fileName) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((fileName + suffix).c_str());
}

}  // namespace

void CreateLogFile(const std::string& fileName, const TLogTableNames& names) {
  const std::string temporary = fileName + "-new";
  RemoveWithSideFiles(temporary);
  try {
    TSQLiteDatabase db(temporary, true);
    db.Exec("PRAGMA locking_mode=EXCLUSIVE");
    // Nothing in the file counts before the rename, so it needs neither a journal to roll back
    // to nor a sync of each step: switching a file that has a journal to a write-ahead log
    // alone syncs four times.
    db.Exec("PRAGMA journal_mode=OFF");
    db.Exec("PRAGMA synchronous=OFF");
    // Set before the first table, the only time it takes; a file made before keeps its own.
    db.Exec("PRAGMA page_size=" + std::to_string(kNewLogPageSize));
    db.Exec("BEGIN IMMEDIATE");
    CreateLogTables(db, names);
    db.Exec("COMMIT");
    // Marking the file a write-ahead log is its last write; its commit syncs the whole file.
    db.Exec("PRAGMA synchronous=NORMAL");
    db.Exec("PRAGMA journal_mode=WAL");
  } catch (...) {
    RemoveWithSideFiles(temporary);
    throw;
  }
  // The folder is synced with the write-ahead file's first sync, which makes the name last.
  if (std::rename(temporary.c_str(), fileName.c_str()) != 0) {
    const int error = errno;
    RemoveWithSideFiles(temporary);
    throw ELogStorageRefused("cannot rename " + temporary + " (" + ErrnoText(error) + ")");
  }
}

}  // namespace quillon
