/*
 * Brings the database of an older log up to the latest layout, one step at a time.
 * UpgradeLogDatabase walks the ordered list from Steps and runs those whose bound lies above the
 * file's version, each in its own transaction, so a failure undoes the current step but keeps the
 * ones before it. Early steps retype or replace single columns and an index; later ones lean on
 * RestructureToLatest for the layout and then fill in the data that the new columns and the
 * history table need.
 */
#include "core/logging/log_upgrade.h"

#include <functional>
#include <string>
#include <vector>

#include "core/logging/log_schema.h"
#include "core/logging/sqlite_database.h"

namespace quillon {
namespace {

// Called inside a step's transaction, so the new number and the changes it stands for are
// committed or undone together.
void SetVersion(TSQLiteDatabase& db, const TLogTableNames& names, int version) {
  db.Prepare("UPDATE " + names.Admin + " SET IntValue = ? WHERE Property = 'Version'")
      .Bind(1, int64_t{version})
      .Execute();
}

// The table name is bound as a value, so callers pass the unquoted names.Base; names.Main would
// carry its quotes into the comparison and never match.
bool HasColumn(TSQLiteDatabase& db, const std::string& table, const char* column) {
  TSQLiteStatement statement = db.Prepare("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
  statement.Bind(1, std::string_view(table)).Bind(2, std::string_view(column));
  return statement.Step();
}

struct TIndexText {
  std::string Name;
  std::string Sql;
};

// The indexes that name the column, as the file stores them.
std::vector<TIndexText> IndexesOn(TSQLiteDatabase& db, const std::string& table, const std::string& column) {
  // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY constraints have no SQL text and
  // cannot be dropped by name, hence the NULL test.
  TSQLiteStatement select = db.Prepare(
      "SELECT m.name, m.sql FROM sqlite_master m WHERE m.type = 'index' AND m.tbl_name = ? AND m.sql IS NOT NULL"
      " AND EXISTS (SELECT 1 FROM pragma_index_info(m.name) i WHERE i.name = ? COLLATE NOCASE)");
  select.Bind(1, std::string_view(table)).Bind(2, std::string_view(column));
  std::vector<TIndexText> indexes;
  while (select.Step()) indexes.push_back({select.Text(0), select.Text(1)});
  return indexes;
}

// Steps 2 and 3: a column re-created under a new type, its values carried over. SQLite drops no
// column an index uses: such indexes go first and come back on the retyped column.
void RetypeColumn(TSQLiteDatabase& db, const TLogTableNames& names, const std::string& column,
                  const std::string& type) {
  // Read before the drop, because the CREATE statements vanish from sqlite_master with the
  // indexes.
  const std::vector<TIndexText> indexes = IndexesOn(db, names.Base, column);
  for (const TIndexText& index : indexes) db.Exec("DROP INDEX " + QuoteSqlIdentifier(index.Name));
  // SQLite cannot change a column's type in place, so the values make two trips: "Status" is
  // copied to "StatusNew", dropped, added again under the new type, and filled back from
  // "StatusNew". The column ends up last in the table.
  const std::string temporary = column + "New";
  db.Exec("ALTER TABLE " + names.Main + " ADD COLUMN " + temporary + " " + type);
  db.Exec("UPDATE " + names.Main + " SET " + temporary + " = " + column);
  db.Exec("ALTER TABLE " + names.Main + " DROP COLUMN " + column);
  db.Exec("ALTER TABLE " + names.Main + " ADD COLUMN " + column + " " + type);
  db.Exec("UPDATE " + names.Main + " SET " + column + " = " + temporary);
  db.Exec("ALTER TABLE " + names.Main + " DROP COLUMN " + temporary);
  // The stored statements name the column, so they can run only once it exists again under its old
  // name.
  for (const TIndexText& index : indexes) db.Exec(index.Sql);
}

int CountActions(TSQLiteDatabase& db, const TLogTableNames& names, const std::string& buildID, int status) {
  // Action rows only: a file older than version 4 gave its run and list rows status 5 too.
  TSQLiteStatement count =
      db.Prepare("SELECT Count(*) FROM " + names.Main + " WHERE BuildID = ? AND Status = ? AND LogType > 2");
  count.Bind(1, std::string_view(buildID)).Bind(2, int64_t{status});
  return count.Step() ? int(count.Int(0)) : 0;
}

std::string ErrorTextOf(TSQLiteDatabase& db, const TLogTableNames& names, const std::string& actionName,
                        const std::string& itemName, int64_t logID) {
  // A row without messages yields just the heading, ending in "Error Details:"; otherwise each
  // message follows on a line of its own.
  std::string text = "Action Type: " + actionName + ", Action Name: " + itemName + "\r\nError Details:";
  TSQLiteStatement messages =
      db.Prepare("SELECT Message FROM " + names.Messages + " WHERE ParentID = ? ORDER BY MessageID ASC");
  messages.Bind(1, logID);
  while (messages.Step()) text += "\r\n" + messages.Text(0);
  return text;
}

// Step 7: a history row for every run, its counters and the error of its last failed action.
void FillHistory(TSQLiteDatabase& db, const TLogTableNames& names) {
  db.Exec("INSERT INTO " + names.History +
          " (BuildID, LogID, StartTime, EndTime, Result, BuildTitle, Deleted)  Select BuildID, LogID, StartTime, "
          "EndTime, Result, ItemName, False from " +
          names.Main + " where LogType = 1");
  struct TRun {
    int64_t RowID;
    std::string BuildID;
    // True only for a stored Result of 0; a run whose Result is NULL does not count as failed.
    bool Failed;
  };
  std::vector<TRun> runs;
  {
    // The runs are collected first and the statement goes out of scope, so no SELECT is still open
    // on the history table while the loop below updates it.
    TSQLiteStatement select = db.Prepare("SELECT rowid, BuildID, Result FROM " + names.History);
    while (select.Step()) runs.push_back({select.Int(0), select.Text(1), !select.IsNull(2) && select.Int(2) == 0});
  }
  for (const TRun& run : runs) {
    // The total is the sum of these four counts, so an action with another status is in none of
    // the figures. With 3 completed, 1 failed, 2 skipped and 0 ignored, TotalActions is 6.
    const int completed = CountActions(db, names, run.BuildID, 5);
    const int failed = CountActions(db, names, run.BuildID, 6);
    const int skipped = CountActions(db, names, run.BuildID, 4);
    const int ignored = CountActions(db, names, run.BuildID, 7);
    db.Prepare("UPDATE " + names.History +
               " SET TotalActions = ?, SuccessfulActions = ?, ErrorActions = ?, SkippedActions = ?,"
               " IgnoredActions = ? WHERE rowid = ?")
        .Bind(1, int64_t{completed + failed + skipped + ignored})
        .Bind(2, int64_t{completed})
        .Bind(3, int64_t{failed})
        .Bind(4, int64_t{skipped})
        .Bind(5, int64_t{ignored})
        .Bind(6, run.RowID)
        .Execute();
    if (!run.Failed) continue;
    // The highest LogID stands for the latest failure. When a failed run has no row of status 6,
    // its error columns are left as they are.
    TSQLiteStatement last = db.Prepare("SELECT ActionID, ItemName, ActionName, LogID FROM " + names.Main +
                                       " WHERE BuildID = ? AND Status = 6 ORDER BY LogID DESC LIMIT 1");
    last.Bind(1, std::string_view(run.BuildID));
    if (!last.Step()) continue;
    const std::string actionID = last.Text(0);
    const std::string lastError = ErrorTextOf(db, names, last.Text(2), last.Text(1), last.Int(3));
    db.Prepare("UPDATE " + names.History + " SET ErrorActionID = ?, LastError = ? WHERE rowid = ?")
        .BindTextOrNull(1, actionID)
        .Bind(2, std::string_view(lastError))
        .Bind(3, run.RowID)
        .Execute();
  }
}

struct TUpgradeStep {
  int Bound;  // runs when the version is below it
  std::function<void(TSQLiteDatabase&, const TLogTableNames&)> Run;
};

// The bounds must stay in ascending order, since each step builds on the layout left by those
// before it.
const std::vector<TUpgradeStep>& Steps() {
  static const std::vector<TUpgradeStep> steps = {
      {2,
       [](TSQLiteDatabase& db, const TLogTableNames& names) {
         RetypeColumn(db, names, "Status", "ShortString(16)");
         SetVersion(db, names, 2);
       }},
      {3,
       [](TSQLiteDatabase& db, const TLogTableNames& names) {
         RetypeColumn(db, names, "Instance", "WORD");
         SetVersion(db, names, 3);
       }},
      {4,
       [](TSQLiteDatabase& db, const TLogTableNames& names) {
         // The old values are discarded: existing rows all read as the default 5 afterwards. When
         // step 7 then counts the actions of such a file, they come out as completed.
         db.Exec("ALTER TABLE " + names.Main + " DROP COLUMN Status");
         db.Exec("ALTER TABLE " + names.Main + " ADD COLUMN Status BYTE Default 5");
         SetVersion(db, names, 4);
       }},
      {6,
       [](TSQLiteDatabase& db, const TLogTableNames& names) {
         // A failed drop is tolerated, but a failed create is not: rows that repeat the same
         // Instance, ActionID and BuildID break the unique index, and the exception rolls the step
         // back, so the version stays as it was.
         try {
           db.Exec("DROP INDEX \"Xref BuildID ActionID Instance\"");
         } catch (const ESQLiteError&) {
           // A file without the index gets it below.
         }
         try {
           db.Exec("CREATE UNIQUE INDEX \"Xref BuildID ActionID Instance\" on " + names.Main +
                   "(Instance,ActionID,BuildID)");
         } catch (const ESQLiteError& error) {
           throw EDatabaseError("Could not upgrade table index : \r\n\r\n" + error.Message());
         }
         SetVersion(db, names, 6);
       }},
      {7,
       [](TSQLiteDatabase& db, const TLogTableNames& names) {
         // The restructure has to come first, as FillHistory writes to a table and columns that an
         // older file may lack.
         RestructureToLatest(db, names);
         FillHistory(db, names);
         SetVersion(db, names, 7);
       }},
      {107,
       [](TSQLiteDatabase& db, const TLogTableNames& names) {
         // Step 7's restructure already adds the column to files older than version 7.
         if (!HasColumn(db, names.Base, "OriginalActionID")) {
           db.Exec("ALTER TABLE " + names.Main + " ADD COLUMN OriginalActionID TEXT");
         }
         // Neither this step nor the next writes a version. A file whose upgrade ends before step
         // 109 commits therefore runs them again next time, and the column checks let them repeat.
         db.Exec("UPDATE " + names.Main + " SET OriginalActionID = ActionID");
       }},
      {108,
       [](TSQLiteDatabase& db, const TLogTableNames& names) {
         if (!HasColumn(db, names.Base, "HasChildErrors")) {
           db.Exec("ALTER TABLE " + names.Main + " ADD COLUMN HasChildErrors BOOLEAN DEFAULT FALSE");
         }
         db.Exec("UPDATE " + names.Main + " SET HasChildErrors = False WHERE HasChildErrors IS NULL");
       }},
      {109,
       [](TSQLiteDatabase& db, const TLogTableNames& names) {
         RestructureToLatest(db, names);
         SetVersion(db, names, 109);
       }},
  };
  return steps;
}

}  // namespace

void UpgradeLogDatabase(int version, TSQLiteDatabase& db, const TLogTableNames& names) {
  for (const TUpgradeStep& step : Steps()) {
    // Compared with the version the file started at, which the loop does not change: version 6
    // runs steps 7, 107, 108 and 109, while 109 or above runs none.
    if (version >= step.Bound) continue;
    // IMMEDIATE takes the write lock up front, so a competing writer is met here, before the step
    // has read or changed anything. It stands outside the try because there is no transaction to
    // roll back if it fails.
    db.Exec("BEGIN IMMEDIATE");
    try {
      step.Run(db, names);
      db.Exec("COMMIT");
    } catch (...) {
      db.RollbackQuietly();
      throw;
    }
  }
}

}  // namespace quillon
