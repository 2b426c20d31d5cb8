// One run in a log as callers read it back: its history row, and the rows and messages under
// it as log items. A run object keeps the log's connection weakly; read after the log was
// closed, it raises "Log file is closed".
#pragma once

#include <memory>
#include <string>

#include "core/logging/log_connection.h"
#include "core/logging/log_export.h"
#include "core/logging/log_interfaces.h"
#include "core/logging/log_items.h"

namespace quillon {

class TSQLiteStatement;

// The history row's values.
struct TBuildHistoryRow {
  std::string BuildID;
  int32_t LogID = 0;
  TDateTime StartTime = 0;
  TDateTime EndTime = 0;  // kNotEndedTime while running
  bool Result = false;
  std::string LogTitle;
  bool Deleted = false;
  int32_t ErrorActions = 0;
  int32_t IgnoredActions = 0;
  int32_t SkippedActions = 0;
  int32_t SuccessfulActions = 0;
  int32_t TotalActions = 0;
  bool Stopped = false;  // closed without an end when the log was next opened: cut short
};

// The columns ReadHistoryRow expects, in its order, for "SELECT <these> FROM history ...".
extern const char* const kHistoryColumns;
TBuildHistoryRow ReadHistoryRow(const TSQLiteStatement& statement);

// When the run ended. A run cut short (killed, the machine stopped) never ended: it ends at
// the last time it logged. The run being written ends now.
TDateTime RunEndTime(TLogConnection& connection, const TBuildHistoryRow& run);

class TKWBuildHistoryItem : public IKWBuildHistoryItemPrivate {
 public:
  TKWBuildHistoryItem(std::weak_ptr<TLogConnection> connection, TBuildHistoryRow row)
      : connection_(std::move(connection)), row_(std::move(row)) {}
  // Reads the history row of buildID; raises "Invalid record count loading history item.
  // BuildID:<id> RecordCount: <n>" unless exactly one matches.
  static std::shared_ptr<TKWBuildHistoryItem> Load(const std::shared_ptr<TLogConnection>& connection,
                                                   const std::string& buildID);

  std::string GetBuildTitle() override { return row_.LogTitle; }
  TDateTime GetStartTime() override { return row_.StartTime; }
  TDateTime GetEndTime() override { return row_.EndTime; }
  TDateTime GetRunTime() override;
  std::string GetBuildID() override { return row_.BuildID; }
  bool GetResult() override { return row_.Result; }
  int32_t GetLogID() override { return row_.LogID; }
  bool GetDeleted() override { return row_.Deleted; }
  int32_t GetTotalActions() override { return row_.TotalActions; }
  int32_t GetErrorActions() override { return row_.ErrorActions; }
  int32_t GetSuccessfulActions() override { return row_.SuccessfulActions; }
  int32_t GetSkippedActions() override { return row_.SkippedActions; }
  int32_t GetIgnoredErrors() override { return row_.IgnoredActions; }
  // Stopped before its end: by a stop from outside, a Stop Run action, or cut short.
  bool GetStopped() const { return row_.Stopped; }

  std::shared_ptr<IKWLogItemCollection> GetLogItems(int32_t parentLogID, bool includeHidden) override;
  std::shared_ptr<IKWLogItem> GetLogItem(int32_t logID) override;
  std::shared_ptr<IKWLogMessagesCollection> GetMessagesForLogItem(int32_t logID) override;
  std::shared_ptr<IKWLogItemCollection> GetLastErrorAction() override { return GetActionsInError(1); }
  // 0 or less: every failed action; 1: the last; more: the first ones, oldest first.
  std::shared_ptr<IKWLogItemCollection> GetActionsInError(int32_t limit) override;
  std::shared_ptr<IKWLogItemCollection> GetIgnoredActionsInError() override;
  // "action:<text>" searches the actions' titles, "message:<text>" their messages, any other
  // text both; letter case is ignored and "%" and "_" match only themselves.
  std::shared_ptr<IKWLogItemCollection> FindActionsWithDescription(const std::string& searchText) override;
  std::shared_ptr<IKWLogItemCollection> GetLogsForAction(const std::string& actionID) override;
  bool ExportBuildLog(TExportFormat exportFormat, const std::string& logTitle, const std::string& projectFileName,
                      std::string& outputFileName, TKWLogExportOptions options, const TLogExportExtras& extras = {}) override;
  bool ExportBuildLogTarget(TExportFormat exportFormat, const std::string& logTitle,
                            const std::string& projectFileName, const std::string& targetID,
                            std::string& outputFileName, TKWLogExportOptions options, const TLogExportExtras& extras = {}) override;
  bool ExportBuildLogAction(TExportFormat exportFormat, const std::string& logTitle,
                            const std::string& projectFileName, const std::string& actionID, bool recurse,
                            std::string& outputFileName, TKWLogExportOptions options, const TLogExportExtras& extras = {}) override;

 private:
  // Runs "SELECT <log item columns> FROM main <tail>" with the binder's values; null when no
  // row comes back.
  bool Export(TExportFormat exportFormat, TExportScope scope, const std::string& id, bool recurse,
              const std::string& logTitle, const std::string& projectFileName, std::string& outputFileName,
              TKWLogExportOptions options, const TLogExportExtras& extras);
  template <typename Binder>
  std::shared_ptr<TKWLogItemCollection> ReadLogItems(const std::string& tail, Binder&& bind);

  std::weak_ptr<TLogConnection> connection_;
  TBuildHistoryRow row_;
};

}  // namespace quillon
