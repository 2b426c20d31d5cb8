// The layout of a log file (version 109): the run table named after the file and its three
// sub-tables, their columns and indexes; creating it, reading its version, and bringing the
// columns and indexes of an older file up to it.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

class TSQLiteDatabase;

constexpr int kLatestLogVersion = 109;

// The four table names of a log whose base name is Base. Base holds only SanitiseText's
// characters (letters, digits, blank, "-", "_"), so the quoted forms are safe in SQL text.
struct TLogTableNames {
  explicit TLogTableNames(std::string base);
  std::string Base;      // unquoted, as the file's base name
  std::string Main;      // "Base"
  std::string Messages;  // "Base:KWMessages"
  std::string Admin;     // "Base:KWAdmin"
  std::string History;   // "Base:KWBuildHistory"
};

// True when the base name holds only the characters a sanitised log file name keeps.
bool IsLogTableBaseName(std::string_view base);

// Creates the tables of the latest layout and the version row (a new, empty file).
void CreateLogTables(TSQLiteDatabase& db, const TLogTableNames& names);
// Whether the file holds a table of that name.
bool TableExists(TSQLiteDatabase& db, std::string_view table);
// The IntValue of the one 'Version' row; raises EAssertionFailed when it is missing or doubled.
int ReadLogVersion(TSQLiteDatabase& db, const TLogTableNames& names);
// Adds missing tables, columns and indexes of the latest layout and drops columns it does not
// have. Declared column types are left as they are: SQLite keeps values by affinity.
void RestructureToLatest(TSQLiteDatabase& db, const TLogTableNames& names);
// A file copied or renamed from another log holds that log's tables under its old base name:
// when the file holds no tables of names.Base and exactly one other complete set, the set is
// renamed to names.Base in one transaction. Answers whether it renamed.
bool AdoptRenamedLogTables(TSQLiteDatabase& db, const TLogTableNames& names);

}  // namespace quillon
