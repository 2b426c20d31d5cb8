// Making a new, empty log file: its tables are made under a temporary name beside it, synced
// once, and the file takes its own name only when whole, already a write-ahead log.
#pragma once

#include <string>

namespace quillon {

struct TLogTableNames;

// The page size of a log made here. A run's end writes every page it changed to the
// write-ahead file, syncs, reads each back and copies it into the log: with 32 KiB pages a run
// of 10,000 actions takes an eighth of the system calls for that, and each row's index entries
// split a page less often. Larger pages cost more to trim a run from.
inline constexpr int kNewLogPageSize = 32768;

// Makes fileName, which must not exist, under the caller's lock of it. A crash on the way
// leaves no log, only the temporary file, which the next creation replaces. Raises
// ELogStorageRefused when the storage refuses, ESQLiteError on other failures of SQLite; the
// temporary file is gone either way.
void CreateLogFile(const std::string& fileName, const TLogTableNames& names);

}  // namespace quillon
