#include "core/logging/log_export_walk.h"

#include <limits>

#include "core/logging/build_history_item.h"
#include "core/logging/log_connection.h"
#include "core/logging/log_export_writer.h"
#include "core/logging/log_file_names.h"
#include "core/logging/sqlite_database.h"

namespace quillon {
namespace {

constexpr const char* kRowColumns =
    "LogID, LogType, ActionID, OriginalActionID, Instance, StartTime, EndTime, Result, ItemName, ActionName, "
    "ActionType, Status, Hidden, HasChildErrors";

bool IsErrorRow(int32_t status) { return status == bsError || status == bsErrorIgnored; }

TExportRow ReadRow(const TSQLiteStatement& s) {
  TExportRow row;
  row.LogID = s.Int(0);
  row.LogType = int(s.Int(1));
  row.ActionID = s.Text(2);
  row.OriginalActionID = s.Text(3);
  row.Instance = int32_t(s.Int(4));
  row.StartTime = s.Real(5);
  row.EndTime = s.IsNull(6) ? kNotEndedTime : s.Real(6);
  row.Result = s.Int(7) != 0;
  row.ItemName = s.Text(8);
  row.ActionName = s.Text(9);
  row.ActionType = s.Text(10);
  row.Status = int32_t(s.Int(11));
  row.Hidden = s.Int(12) != 0;
  row.HasChildErrors = s.Int(13) != 0;
  return row;
}

// A level is read a piece at a time, so a level of a million rows takes no more memory than one
// of a thousand.
constexpr int64_t kLevelPiece = 1024;

// The rows of start's level from after LogID `after` on, at most a piece of them; the row itself
// when byLogID.
std::vector<TExportRow> ReadLevel(TLogConnection& connection, int64_t start, bool byLogID, int64_t after) {
  // Asked at each read, so a row the writer held back meanwhile is written before it.
  TSQLiteDatabase& db = connection.Db();
  std::lock_guard use(db.UseLock());
  TSQLiteStatement s = db.Prepare(std::string("SELECT ") + kRowColumns + " FROM " + connection.Names().Main +
                                  (byLogID ? " WHERE LogID = ? AND LogID > ?"
                                           : " WHERE ParentID = ? AND LogID > ? ORDER BY LogID LIMIT ?"));
  s.Bind(1, start).Bind(2, after);
  if (!byLogID) s.Bind(3, kLevelPiece);
  std::vector<TExportRow> rows;
  while (s.Step()) rows.push_back(ReadRow(s));
  return rows;
}

std::vector<TExportMessage> ReadMessages(TLogConnection& connection, int64_t logID) {
  TSQLiteDatabase& db = connection.Db();
  std::lock_guard use(db.UseLock());
  TSQLiteStatement s =
      db.Prepare("SELECT Message, Tag FROM " + connection.Names().Messages + " WHERE ParentID = ? ORDER BY MessageID");
  s.Bind(1, logID);
  std::vector<TExportMessage> messages;
  while (s.Step()) messages.push_back({s.Text(0), int32_t(s.Int(1))});
  return messages;
}

}  // namespace

TExportWalk::TExportWalk(TLogConnection& connection, const TLogExportRequest& request, TLogExportWriter& writer,
                         std::function<bool()> stopRequested)
    : connection_(connection),
      names_(connection.Names()),
      request_(request),
      writer_(writer),
      stopRequested_(std::move(stopRequested)) {}

void TExportWalk::CheckStop() const {
  if (stopRequested_ && stopRequested_()) throw EExportStopped("The export was stopped");
}

void TExportWalk::Level(int64_t start, int n, bool byLogID) {
  CheckStop();
  const bool errorsOnly = request_.Options.Contains(eoErrorActionsOnly);
  const bool includeHidden = request_.Options.Contains(eoIncludeHiddedActions);
  bool first = true;
  bool levelFlag = false;  // the level's first row says a row of it failed
  int64_t after = std::numeric_limits<int64_t>::min();
  for (;;) {
    const std::vector<TExportRow> rows = ReadLevel(connection_, start, byLogID, after);
    if (rows.empty()) return;
    after = rows.back().LogID;
    if (first) levelFlag = rows.front().HasChildErrors;
    first = false;
    // Rows to visit, with whether their line is written; complete for the piece before anything
    // of it is written.
    std::vector<std::pair<const TExportRow*, bool>> visits;
    for (const TExportRow& row : rows) {
      if (row.LogType == 2) {
        if (Descends()) visits.emplace_back(&row, true);
        continue;
      }
      const bool hiddenOut = !includeHidden && row.Hidden && !IsErrorRow(row.Status) && !levelFlag;
      const bool leftOut = hiddenOut || (errorsOnly && !IsErrorRow(row.Status));
      if (!leftOut) {
        visits.emplace_back(&row, true);
      } else if (errorsOnly) {
        visits.emplace_back(&row, false);  // its children may have failed
      }
    }
    for (const auto& [row, written] : visits) {
      CheckStop();
      if (written) {
        writer_.OpenRow(*row, n);
        if (request_.Options.Contains(eoIncludeActionOutput) && row->LogType == 3) {
          writer_.Messages(ReadMessages(connection_, row->LogID), n);
        }
      }
      if (Descends()) Level(row->LogID, n + 2, false);
      if (written) writer_.CloseRow(*row, n);
    }
    if (byLogID || int64_t(rows.size()) < kLevelPiece) return;
  }
}

bool TExportWalk::Descends() const { return request_.Scope != TExportScope::Action || request_.Recurse; }

std::vector<int64_t> TExportWalk::StartingRows(const TBuildHistoryRow& run) {
  if (request_.Scope == TExportScope::Run) return {run.LogID};
  // The XML form (and the pages made from it) holds the list's whole parent level.
  const bool listParents = request_.Scope == TExportScope::ActionList && request_.Format != efText;
  const std::string column = listParents ? "ParentID" : "LogID";
  const int logType = request_.Scope == TExportScope::ActionList ? 2 : 3;
  TSQLiteDatabase& db = connection_.Db();
  std::lock_guard use(db.UseLock());
  TSQLiteStatement s = db.Prepare("SELECT " + column + " FROM " + names_.Main +
                                  " WHERE BuildID = ? AND ActionID = ? AND LogType = ? ORDER BY LogID");
  s.Bind(1, std::string_view(run.BuildID)).Bind(2, LogGuidText(request_.ID)).Bind(3, int64_t{logType});
  std::vector<int64_t> ids;
  while (s.Step()) ids.push_back(s.Int(0));
  return ids;
}

void TExportWalk::ItemNames(const std::vector<int64_t>& logIDs, const std::function<void(const std::string&)>& each) {
  for (const int64_t logID : logIDs) {
    CheckStop();
    std::string name;
    {
      TSQLiteDatabase& db = connection_.Db();
      std::lock_guard use(db.UseLock());
      TSQLiteStatement s = db.Prepare("SELECT ItemName FROM " + names_.Main + " WHERE LogID = ?");
      s.Bind(1, logID);
      if (s.Step()) name = s.Text(0);
    }
    each(name);
  }
}

}  // namespace quillon
