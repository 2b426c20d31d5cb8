/*
 * Reads one run back from a log's SQLite tables: its history row, the items and messages under it,
 * and searches over them. The run object holds a copy of its history row as loaded and a weak
 * connection, which each query makes strong before it takes the database's use lock. Item queries
 * hand a WHERE tail to ReadLogItems, which adds the columns, gathers the rows and answers null
 * when there are none. The export methods differ only in scope and end in one call to
 * ExportRunLog.
 */
#include "core/logging/build_history_item.h"

#include <algorithm>

#include "core/base/string_list.h"
#include "core/logging/log_file_names.h"
#include "core/logging/sqlite_database.h"

namespace quillon {

namespace {

// The columns a log item is read from, in ReadLogItem's order.
constexpr const char* kLogItemColumns =
    "ActionID, ItemName, ActionType, Status, LogID, ParentID, Instance, StartTime, EndTime, Result, LogType";

// A NULL end time means the row was never closed; it becomes kNotEndedTime, the value GetRunTime
// compares with.
TDateTime EndTimeOf(const TSQLiteStatement& statement, int column) {
  return statement.IsNull(column) ? kNotEndedTime : statement.Real(column);
}

// Reads by position, so the indexes 0 to 10 must follow kLogItemColumns; a column put in the
// middle there shifts every later index here.
std::shared_ptr<TKWLogItem> ReadLogItem(const TSQLiteStatement& statement) {
  TLogItemData data;
  data.ActionID = statement.Text(0);
  data.LogTitle = statement.Text(1);
  data.ActionType = statement.Text(2);
  const int64_t status = statement.Int(3);
  // A stored number outside the enumeration becomes bsReady, so the cast can't produce a status
  // that the enumeration doesn't have.
  data.Status = status >= 0 && status <= int64_t(bsCompletedSkipped) ? TKWActionStatus(status) : bsReady;
  data.LogID = int32_t(statement.Int(4));
  data.ParentLogID = int32_t(statement.Int(5));
  data.Instance = int32_t(statement.Int(6));
  data.StartTime = statement.Real(7);
  data.EndTime = EndTimeOf(statement, 8);
  data.Result = statement.Int(9) != 0;
  // Only LogType 2 is an action list. This is why the queries for actions alone ask for LogType >
  // 2.
  data.LogItemType = statement.Int(10) == 2 ? liActionList : liAction;
  return std::make_shared<TKWLogItem>(std::move(data));
}

// The LIKE pattern of a search text: "%" and "_" escaped with character 127, so they match
// only themselves; the text is bound, so quotes need nothing.
std::string ContainsPattern(std::string_view text) {
  // The text "5%" becomes "%5", character 127, "%%": the escaped percent sign matches itself and
  // the outer two match anything around it. An empty text gives "%%", which matches every value
  // but NULL.
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_') pattern += '\x7f';
    pattern += c;
  }
  return pattern + "%";
}

// Folds only the text, and only A to Z, so the prefix must be passed in lower case: "Action:x"
// starts with "action:", but nothing starts with "Action:".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != prefix[i]) return false;
  }
  return true;
}

// Both sides folded by the Unicode tables (SQLite's own LIKE folds ASCII only); parameter 2
// is the pattern, 1 the run.
constexpr const char* kLikeMessage = "unicode_lower(m.Message) LIKE unicode_lower(?2) ESCAPE char(127)";
// ItemName stands without a table alias, so this condition belongs in a SELECT from the main table
// alone, while kLikeMessage needs the messages table under the alias m.
constexpr const char* kLikeTitle = "unicode_lower(ItemName) LIKE unicode_lower(?2) ESCAPE char(127)";

}  // namespace

const char* const kHistoryColumns =
    "BuildID, LogID, StartTime, EndTime, Result, BuildTitle, Deleted, ErrorActions, IgnoredActions, SkippedActions, "
    "SuccessfulActions, TotalActions, BuildStopped";

// The indexes 0 to 12 follow kHistoryColumns, so the two must change together. Flags are stored as
// numbers, and anything but 0 reads as true.
TBuildHistoryRow ReadHistoryRow(const TSQLiteStatement& statement) {
  TBuildHistoryRow row;
  row.BuildID = statement.Text(0);
  row.LogID = int32_t(statement.Int(1));
  row.StartTime = statement.Real(2);
  row.EndTime = EndTimeOf(statement, 3);
  row.Result = statement.Int(4) != 0;
  row.LogTitle = statement.Text(5);
  row.Deleted = statement.Int(6) != 0;
  row.ErrorActions = int32_t(statement.Int(7));
  row.IgnoredActions = int32_t(statement.Int(8));
  row.SkippedActions = int32_t(statement.Int(9));
  row.SuccessfulActions = int32_t(statement.Int(10));
  row.TotalActions = int32_t(statement.Int(11));
  row.Stopped = statement.Int(12) != 0;
  return row;
}

TDateTime RunEndTime(TLogConnection& connection, const TBuildHistoryRow& run) {
  if (run.EndTime > 0) return run.EndTime;
  if (!run.Stopped) return Now();
  std::lock_guard use(connection.Db().UseLock());
  // The inner max takes two arguments and works within a row; the outer one is the aggregate over
  // the run's rows. Coalesce is needed because SQLite's two-argument max is NULL if either
  // argument is. Rows (10.0, NULL) and (10.2, 10.5) give 10.0 and 10.5, so the run ended at 10.5.
  TSQLiteStatement statement = connection.Db().Prepare(
      "SELECT max(max(StartTime, coalesce(EndTime, StartTime))) FROM " + connection.Names().Main +
      " WHERE BuildID = ?");
  statement.Bind(1, std::string_view(run.BuildID));
  // An aggregate without matching rows still returns one row, holding NULL, so the IsNull test is
  // what catches a run that logged nothing; it ends when it started.
  if (!statement.Step() || statement.IsNull(0)) return run.StartTime;
  return std::max(run.StartTime, TDateTime(statement.Real(0)));
}

// The caller must keep the returned pointer in a local for as long as it uses the database, since
// it may be the last thing that keeps the connection alive.
std::shared_ptr<TLogConnection> LockConnection(const std::weak_ptr<TLogConnection>& connection) {
  std::shared_ptr<TLogConnection> locked = connection.lock();
  if (!locked) throw Exception("Log file is closed");
  return locked;
}

std::shared_ptr<TKWBuildHistoryItem> TKWBuildHistoryItem::Load(const std::shared_ptr<TLogConnection>& connection,
                                                               const std::string& buildID) {
  std::lock_guard use(connection->Db().UseLock());
  TSQLiteStatement statement = connection->Db().Prepare(std::string("SELECT ") + kHistoryColumns + " FROM " +
                                                        connection->Names().History + " WHERE BuildID = ?");
  statement.Bind(1, std::string_view(LogGuidText(buildID)));
  int count = 0;
  TBuildHistoryRow row;
  while (statement.Step()) {
    // Only the first row is kept, but stepping goes on so that the message can give the true
    // count. No match and two matches both raise.
    if (count++ == 0) row = ReadHistoryRow(statement);
  }
  if (count != 1) {
    throw Exception("Invalid record count loading history item. BuildID:" + buildID +
                    " RecordCount: " + std::to_string(count));
  }
  return std::make_shared<TKWBuildHistoryItem>(connection, std::move(row));
}

// Works from the row as loaded, and only a run cut short needs the database: the first two cases
// still answer after the log was closed, the last one raises then. A start of 10.0 and a last
// logged time of 10.5 give 0.5.
TDateTime TKWBuildHistoryItem::GetRunTime() {
  if (row_.EndTime != kNotEndedTime) return row_.EndTime - row_.StartTime;
  if (!row_.Stopped) return Now() - row_.StartTime;
  return RunEndTime(*LockConnection(connection_), row_) - row_.StartTime;
}

// `tail` goes into the SQL as it is, so it should hold only fixed text and placeholders; values go
// through `bind`, which runs once, after the statement is prepared and before its first step.
template <typename Binder>
std::shared_ptr<TKWLogItemCollection> TKWBuildHistoryItem::ReadLogItems(const std::string& tail, Binder&& bind) {
  // The order of these locals matters: they are destroyed in reverse, so the statement goes first,
  // then the lock is given up, and the connection is let go last.
  const std::shared_ptr<TLogConnection> connection = LockConnection(connection_);
  std::lock_guard use(connection->Db().UseLock());
  TSQLiteStatement statement = connection->Db().Prepare(std::string("SELECT ") + kLogItemColumns + " FROM " +
                                                        connection->Names().Main + " " + tail);
  bind(statement);
  // Created at the first row, so that no rows means null rather than an empty collection. Callers
  // have to test for it, as GetLogItem does.
  std::shared_ptr<TKWLogItemCollection> items;
  while (statement.Step()) {
    if (!items) items = std::make_shared<TKWLogItemCollection>();
    items->AddLogItem(ReadLogItem(statement));
  }
  return items;
}

std::shared_ptr<IKWLogItemCollection> TKWBuildHistoryItem::GetLogItems(int32_t parentLogID, bool includeHidden) {
  if (parentLogID <= 0) throw EAssertionFailed("ParentLogID must be above 0");
  // A hidden action still shows when it failed, with or without its error ignored.
  const std::string filter =
      includeHidden ? "" : " AND ((Hidden = False) OR (Hidden is null) OR (Status = 7) OR (Status = 6))";
  // Lists direct children only; a deeper level takes another call with the child's LogID. The
  // filter's OR terms stand inside one pair of parentheses because AND binds tighter: without them
  // a failed action of any run or parent would match. A NULL in Hidden counts as visible.
  return ReadLogItems("WHERE ParentID = ? AND BuildID = ? AND LogType <> 1" + filter + " ORDER BY LogID",
                      [&](TSQLiteStatement& s) { s.Bind(1, int64_t{parentLogID}).Bind(2, row_.BuildID); });
}

// Matches on LogID alone, without the run's BuildID. Anything but exactly one row gives null.
std::shared_ptr<IKWLogItem> TKWBuildHistoryItem::GetLogItem(int32_t logID) {
  const auto items = ReadLogItems("WHERE LogID = ?", [&](TSQLiteStatement& s) { s.Bind(1, int64_t{logID}); });
  return items && items->GetCount() == 1 ? items->GetLogItem(0) : nullptr;
}

// Unlike the item queries, this answers an empty collection, not null, when there are no messages.
std::shared_ptr<IKWLogMessagesCollection> TKWBuildHistoryItem::GetMessagesForLogItem(int32_t logID) {
  const std::shared_ptr<TLogConnection> connection = LockConnection(connection_);
  std::lock_guard use(connection->Db().UseLock());
  TSQLiteStatement statement = connection->Db().Prepare("SELECT Message, Tag FROM " + connection->Names().Messages +
                                                        " WHERE ParentID = ? ORDER BY MessageID");
  statement.Bind(1, int64_t{logID});
  auto messages = std::make_shared<TKWLogMessagesCollection>();
  TStringList lines;
  while (statement.Step()) {
    const int64_t tagValue = statement.Int(1);
    // A tag number outside the enumeration is shown as Information instead of being cast to a
    // value that doesn't exist.
    const TStatusTag tag =
        tagValue >= 0 && tagValue <= int64_t(TStatusTag::Debug) ? TStatusTag(tagValue) : TStatusTag::Information;
    // A stored message may span several lines. Each line becomes an item of its own with the same
    // tag, so two lines stored as one row give two items.
    lines.SetText(statement.Text(0));
    for (int i = 0; i < lines.Count(); ++i) {
      messages->AddLogMessageItem(std::make_shared<TKWLogMessageItem>(lines[i], tag));
    }
  }
  return messages;
}

std::shared_ptr<IKWLogItemCollection> TKWBuildHistoryItem::GetActionsInError(int32_t limit) {
  std::string tail = "WHERE BuildID = ? AND Result = False AND LogType > 2 AND Status <> 4 AND Status <> 9";
  // The last failure is found by reading backwards from the highest LogID, which has its limit
  // written in and so has one placeholder fewer than the other form.
  tail += limit == 1 ? " ORDER BY LogID DESC LIMIT 1" : " ORDER BY LogID ASC LIMIT ?";
  return ReadLogItems(tail, [&](TSQLiteStatement& s) {
    s.Bind(1, row_.BuildID);
    // SQLite takes a negative LIMIT as no limit: 3 binds 3 and gives the three oldest failures,
    // while 0 or -5 binds -1 and gives them all. With a limit of 1 there is no second placeholder
    // to bind.
    if (limit != 1) s.Bind(2, int64_t{limit > 0 ? limit : -1});
  });
}

// Chooses by Status 7 alone and doesn't look at Result. GetActionsInError doesn't exclude that
// status, so a row with Result false can appear in both lists.
std::shared_ptr<IKWLogItemCollection> TKWBuildHistoryItem::GetIgnoredActionsInError() {
  return ReadLogItems("WHERE BuildID = ? AND Status = 7 AND LogType > 2 ORDER BY LogID ASC",
                      [&](TSQLiteStatement& s) { s.Bind(1, row_.BuildID); });
}

// Gives every row the action logged in this run, oldest first. The caller's id goes through
// LogGuidText like the one in Load, while row_.BuildID is bound as it was read from the table.
std::shared_ptr<IKWLogItemCollection> TKWBuildHistoryItem::GetLogsForAction(const std::string& actionID) {
  return ReadLogItems("WHERE BuildID = ? AND LogType > 2 AND ActionID = ? ORDER BY LogID ASC",
                      [&](TSQLiteStatement& s) { s.Bind(1, row_.BuildID).Bind(2, LogGuidText(actionID)); });
}

std::shared_ptr<IKWLogItemCollection> TKWBuildHistoryItem::FindActionsWithDescription(const std::string& searchText) {
  // Needed here only for the table names; ReadLogItems makes its own strong reference and takes
  // the use lock itself.
  const std::shared_ptr<TLogConnection> connection = LockConnection(connection_);
  const TLogTableNames& names = connection->Names();
  if (StartsWithNoCase(searchText, "action:")) {
    // Skips the 7 characters of "action:", so "Action:Copy" searches the titles for "%Copy%".
    // Nothing is trimmed: a space after the colon is part of the search.
    const std::string pattern = ContainsPattern(std::string_view(searchText).substr(7));
    return ReadLogItems(std::string("WHERE BuildID = ?1 AND LogType > 2 AND ") + kLikeTitle + " ORDER BY LogID",
                        [&](TSQLiteStatement& s) { s.Bind(1, row_.BuildID).Bind(2, pattern); });
  }
  const bool messagesOnly = StartsWithNoCase(searchText, "message:");
  // "message:" has 8 characters; without that prefix the whole text is the search text.
  const std::string pattern = ContainsPattern(std::string_view(searchText).substr(messagesOnly ? 8 : 0));
  // A message leads to its item through ParentID, and the join also limits the search to this run.
  // The numbered parameters let both halves of the UNION share two bound values.
  std::string rows = "SELECT L.LogID FROM " + names.Messages + " m, " + names.Main +
                     " L WHERE m.ParentID = L.LogID AND L.BuildID = ?1 AND " + kLikeMessage;
  if (!messagesOnly) {
    // Titles are searched only in rows with LogType > 2, whereas a matching message brings in its
    // item whatever the type.
    rows += std::string(" UNION SELECT LogID FROM ") + names.Main + " WHERE BuildID = ?1 AND LogType > 2 AND " +
            kLikeTitle;
  }
  // The outer query needs no BuildID of its own, because both inner ones are already limited to
  // the run. An item that matches by title and by message comes back once.
  return ReadLogItems("WHERE LogID IN (" + rows + ") ORDER BY LogID",
                      [&](TSQLiteStatement& s) { s.Bind(1, row_.BuildID).Bind(2, pattern); });
}

bool TKWBuildHistoryItem::Export(TExportFormat exportFormat, TExportScope scope, const std::string& id,
                                 bool recurse, const std::string& logTitle, const std::string& projectFileName,
                                 std::string& outputFileName, TKWLogExportOptions options,
                                 const TLogExportExtras& extras) {
  // Held until ExportRunLog returns, so the connection outlives the export even if the log is
  // closed meanwhile. A log closed earlier raises here, before the exporter is called.
  const std::shared_ptr<TLogConnection> connection = LockConnection(connection_);
  TLogExportRequest request;
  request.Format = exportFormat;
  request.Scope = scope;
  request.ID = id;
  request.Recurse = recurse;
  request.LogTitle = logTitle;
  request.ProjectFileName = projectFileName;
  request.Options = options;
  return ExportRunLog(*connection, row_, request, outputFileName, extras);
}

// The run scope needs no id, so an empty one is passed, and it recurses always.
bool TKWBuildHistoryItem::ExportBuildLog(TExportFormat exportFormat, const std::string& logTitle,
                                         const std::string& projectFileName, std::string& outputFileName,
                                         TKWLogExportOptions options, const TLogExportExtras& extras) {
  return Export(exportFormat, TExportScope::Run, {}, true, logTitle, projectFileName, outputFileName, options, extras);
}

// An action list is always exported with what lies under it; there is no choice as in
// ExportBuildLogAction.
bool TKWBuildHistoryItem::ExportBuildLogTarget(TExportFormat exportFormat, const std::string& logTitle,
                                               const std::string& projectFileName, const std::string& targetID,
                                               std::string& outputFileName, TKWLogExportOptions options,
                                               const TLogExportExtras& extras) {
  return Export(exportFormat, TExportScope::ActionList, targetID, true, logTitle, projectFileName, outputFileName,
                options, extras);
}

// The only export that leaves `recurse` to the caller.
bool TKWBuildHistoryItem::ExportBuildLogAction(TExportFormat exportFormat, const std::string& logTitle,
                                               const std::string& projectFileName, const std::string& actionID,
                                               bool recurse, std::string& outputFileName,
                                               TKWLogExportOptions options, const TLogExportExtras& extras) {
  return Export(exportFormat, TExportScope::Action, actionID, recurse, logTitle, projectFileName, outputFileName,
                options, extras);
}

}  // namespace quillon
