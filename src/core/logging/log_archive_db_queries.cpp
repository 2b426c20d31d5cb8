// The reading and maintenance side of the log database object.
#include <algorithm>

#include "core/base/string_list.h"
#include "core/logging/build_history_item.h"
#include "core/logging/log_archive_db.h"
#include "core/logging/log_file_names.h"
#include "core/logging/log_statistics.h"

namespace quillon {

void TKWLogArchiveDBImpl::GetBuildIDs(bool alsoGetDeletedBuilds, TStringList& buildIDList, bool byDateDESC,
                                      bool cacheBuilds) {
  buildIDList.Clear();
  std::lock_guard use(Db().UseLock());
  std::string sql = std::string("SELECT ") + kHistoryColumns + " FROM " + Names().History;
  if (!alsoGetDeletedBuilds) sql += " WHERE Deleted = False";
  sql += byDateDESC ? " ORDER BY StartTime DESC" : " ORDER BY StartTime ASC";
  try {
    TSQLiteStatement select = Db().Prepare(sql);
    while (select.Step()) {
      TBuildHistoryRow row = ReadHistoryRow(select);
      buildIDList.Add(row.BuildID);
      if (!cacheBuilds) continue;
      const std::string key = LogGuidText(row.BuildID);
      if (buildItemCache_.count(key) == 0) {
        buildItemCache_[key] = std::make_shared<TKWBuildHistoryItem>(connection_, std::move(row));
      }
    }
  } catch (const std::exception& error) {
    OpenSQLFailed(error, sql);
  }
}

std::shared_ptr<IKWBuildHistoryItem> TKWLogArchiveDBImpl::GetLatestBuildHistoryItem() {
  std::string buildID;
  {
    std::lock_guard use(Db().UseLock());
    const std::string sql = "SELECT BuildID FROM " + Names().History + " WHERE Deleted = False ORDER BY LogID DESC LIMIT 1";
    try {
      TSQLiteStatement select = Db().Prepare(sql);
      if (!select.Step()) return nullptr;
      buildID = select.Text(0);
    } catch (const std::exception& error) {
      OpenSQLFailed(error, sql);
    }
  }
  return GetBuildLogByBuildID(buildID);
}

std::shared_ptr<IKWBuildHistoryItemPrivate> TKWLogArchiveDBImpl::GetBuildLogByBuildID(const std::string& buildID) {
  const std::string key = LogGuidText(buildID);
  const auto found = buildItemCache_.find(key);
  if (found != buildItemCache_.end()) return found->second;
  auto item = TKWBuildHistoryItem::Load(connection_, key);
  buildItemCache_[key] = item;
  return item;
}

int TKWLogArchiveDBImpl::GetBuildCount() {
  std::lock_guard use(Db().UseLock());
  const std::string sql = "SELECT count(*) FROM " + Names().Main + " WHERE LogType = 1";
  try {
    TSQLiteStatement select = Db().Prepare(sql);
    return select.Step() ? int(select.Int(0)) : 0;
  } catch (const std::exception& error) {
    OpenSQLFailed(error, sql);
  }
}

int TKWLogArchiveDBImpl::CountMessages(const std::string& buildID, TStatusTag tag) {
  std::lock_guard use(Db().UseLock());
  const std::string sql = "SELECT count(*) FROM " + Names().Messages + " WHERE Tag = ? AND ParentID IN (SELECT LogID FROM " +
                          Names().Main + " WHERE BuildID = ?)";
  try {
    TSQLiteStatement select = Db().Prepare(sql);
    const std::string id = LogGuidText(buildID);
    select.Bind(1, int64_t(tag)).Bind(2, std::string_view(id));
    return select.Step() ? int(select.Int(0)) : 0;
  } catch (const std::exception& error) {
    OpenSQLFailed(error, sql);
  }
}

int TKWLogArchiveDBImpl::GetActionCountOfLastGoodBuild() {
  std::lock_guard use(Db().UseLock());
  const std::string sql = "SELECT TotalActions FROM " + Names().History +
                          " WHERE Result = True AND BuildStopped = False AND EndTime IS NOT NULL ORDER BY LogID DESC LIMIT 1";
  try {
    TSQLiteStatement select = Db().Prepare(sql);
    return select.Step() ? int(select.Int(0)) : 0;
  } catch (const std::exception& error) {
    OpenSQLFailed(error, sql);
  }
}

std::string TKWLogArchiveDBImpl::DateFilter(TDateTime fromDate, TDateTime toDate, std::vector<double>& values) const {
  std::string filter;
  if (fromDate > 1.0) {
    filter += " AND StartTime > ?";
    values.push_back(fromDate);
  }
  if (toDate > 1.0) {
    // Up to the end of that day.
    filter += " AND StartTime < ?";
    values.push_back(toDate + 1);
  }
  return filter;
}

void TKWLogArchiveDBImpl::GetBuildSuccessRatio(int32_t& goodBuilds, int32_t& badBuilds, TDateTime fromDate,
                                               TDateTime toDate) {
  goodBuilds = 0;
  badBuilds = 0;
  std::lock_guard use(Db().UseLock());
  std::vector<double> values;
  const std::string filter = DateFilter(fromDate, toDate, values);
  for (const bool success : {true, false}) {
    const std::string sql = "SELECT Count(*) FROM " + Names().History +
                            " WHERE EndTime IS NOT NULL AND Result IS NOT NULL AND Result = " +
                            (success ? "True" : "False") + filter;
    try {
      TSQLiteStatement select = Db().Prepare(sql);
      for (std::size_t i = 0; i < values.size(); ++i) select.Bind(int(i) + 1, values[i]);
      if (select.Step()) (success ? goodBuilds : badBuilds) = int32_t(select.Int(0));
    } catch (const std::exception& error) {
      OpenSQLFailed(error, sql);
    }
  }
}

std::unique_ptr<TStatsList> TKWLogArchiveDBImpl::GetBuildHistoryStats(TBuildStatsType statsType, bool showSuccess,
                                                                      bool showFail, TDateTime fromDate,
                                                                      TDateTime toDate) {
  std::string resultFilter;
  if (showSuccess && !showFail) resultFilter = " AND Result = True";
  if (showFail && !showSuccess) resultFilter = " AND Result = False";
  std::lock_guard use(Db().UseLock());
  std::vector<double> values;
  const std::string sql = "SELECT StartTime, Result FROM " + Names().History +
                          " WHERE EndTime IS NOT NULL AND Result IS NOT NULL" + resultFilter +
                          DateFilter(fromDate, toDate, values);
  TBuildStatsCounter counter(statsType);
  try {
    TSQLiteStatement select = Db().Prepare(sql);
    for (std::size_t i = 0; i < values.size(); ++i) select.Bind(int(i) + 1, values[i]);
    while (select.Step()) counter.Count(select.Real(0), select.Int(1) != 0);
  } catch (const std::exception& error) {
    OpenSQLFailed(error, sql);
  }
  return counter.Take();
}

std::string TKWLogArchiveDBImpl::GetLastActionErrorText(const std::string& actionID, int32_t instance) {
  if (actionID.empty()) return {};
  std::lock_guard use(Db().UseLock());
  const int64_t logID = GetLogIDofAction(actionID, instance);
  if (logID == -1) return {};
  std::string sql = "SELECT Message FROM " + Names().Messages + " WHERE ParentID = ? ORDER BY MessageID DESC LIMIT 20";
  try {
    std::vector<std::string> newestFirst;
    {
      TSQLiteStatement messages = Db().Prepare(sql);
      messages.Bind(1, logID);
      while (messages.Step()) newestFirst.push_back(messages.Text(0));
    }
    std::string joined;
    for (auto message = newestFirst.rbegin(); message != newestFirst.rend(); ++message) {
      if (message != newestFirst.rbegin()) joined += "\r\n";
      joined += *message;
    }
    sql = "SELECT ItemName, ActionName FROM " + Names().Main + " WHERE LogID = ?";
    TSQLiteStatement action = Db().Prepare(sql);
    action.Bind(1, logID);
    if (!action.Step()) return {};
    return "Action \"" + action.Text(0) + "\" [" + action.Text(1) + "] failed.\r\n" + joined;
  } catch (const std::exception& error) {
    OpenSQLFailed(error, sql);
  }
}

void TKWLogArchiveDBImpl::DeleteBuildLog(const std::string& buildID) {
  if (readOnly_) return;
  std::lock_guard use(Db().UseLock());
  const std::string id = LogGuidText(buildID);
  // By the run's own rows: the rows of one run need not be consecutive.
  TSQLiteStatement messages = Db().Prepare("DELETE FROM " + Names().Messages + " WHERE ParentID IN (SELECT LogID FROM " +
                                           Names().Main + " WHERE BuildID = ?)");
  messages.Bind(1, std::string_view(id));
  RunSQL(messages);
  TSQLiteStatement rows = Db().Prepare("DELETE FROM " + Names().Main + " WHERE BuildID = ?");
  rows.Bind(1, std::string_view(id));
  RunSQL(rows);
  TSQLiteStatement history =
      Db().Prepare("UPDATE " + Names().History + " SET Deleted = True, LogID = 0 WHERE BuildID = ?");
  history.Bind(1, std::string_view(id));
  RunSQL(history);
  buildItemCache_.erase(id);
}

void TKWLogArchiveDBImpl::DeleteAllData() {
  if (readOnly_) return;
  std::lock_guard use(Db().UseLock());
  Db().Exec("DELETE FROM " + Names().Main);
  Db().Exec("DELETE FROM " + Names().Messages);
  TSQLiteStatement history = Db().Prepare("UPDATE " + Names().History + " SET Deleted = True, LogID = 0");
  RunSQL(history);
  buildItemCache_.clear();
}

void TKWLogArchiveDBImpl::CheckMaximumBuilds(int maxBuilds) {
  if (readOnly_) return;
  std::lock_guard use(Db().UseLock());
  const bool ownTransaction = !Db().InTransaction();
  if (ownTransaction) Db().Exec("BEGIN IMMEDIATE");
  try {
    TStringList ids;
    GetBuildIDs(false, ids, true, false);
    for (int i = std::max(maxBuilds, 0); i < ids.Count(); ++i) DeleteBuildLog(ids[i]);
  } catch (...) {
    if (ownTransaction) Commit();
    throw;
  }
  if (ownTransaction) Commit();
}

void TKWLogArchiveDBImpl::PackLogfile(const TDBProgressCallback& progressCallback) {
  std::lock_guard use(Db().UseLock());
  if (progressCallback) progressCallback("Packing Log File...", 0, false);
  Commit();
  Db().Exec("VACUUM");
  Checkpoint();
  // A pack during a run: the run's rows go on being written in one transaction.
  if (!currentBuildID_.empty()) BeginRun();
  buildItemCache_.clear();
  logIDCache_.Clear();
  // The cache no longer knows the run's rows, so a start can no longer tell that its row is new.
  nextLogID_ = -1;
  if (progressCallback) progressCallback("", 100, true);
}

void TKWLogArchiveDBImpl::ClearCache() { buildItemCache_.clear(); }

}  // namespace quillon
