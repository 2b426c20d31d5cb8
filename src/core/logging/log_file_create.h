// Making a new, empty log file: its tables are made under a temporary name beside it, synced
// once, and the file takes its own name only when whole, already a write-ahead log.
#pragma once

#include <string>

namespace quillon {

struct TLogTableNames;

// Makes fileName, which must not exist, under the caller's lock of it. A crash on the way
// leaves no log, only the temporary file, which the next creation replaces. Raises
// ELogStorageRefused when the storage refuses, ESQLiteError on other failures of SQLite; the
// temporary file is gone either way.
void CreateLogFile(const std::string& fileName, const TLogTableNames& names);

}  // namespace quillon
