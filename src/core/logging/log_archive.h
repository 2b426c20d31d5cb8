// The run log of one application instance. This build has no log database: the archive keeps
// the run state (lock, error count, whether a run is being written) but opens no file, so
// every reader finds nothing and every writer writes nothing.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "core/logging/log_interfaces.h"

namespace quillon {

class TKWLogArchive : public IKWLogArchive {
 public:
  static constexpr std::string_view kNoDatabaseMessage = "The run-log database is not in this build";

  std::string GetErrorMessage() override;
  std::string GetFileName() override;
  int GetLogCount() override { return 0; }
  int GetMaxEntries() override;
  // A value below 1 is kept as 1.
  void SetMaxEntries(int value) override;
  // False without touching the file; a name without a log extension is refused the same way.
  bool Open(const std::string& fileName, bool readOnly, const TDBProgressCallback& progressCallback) override;
  void Close() override {}
  void Clear() override {}
  bool SaveAs(const std::string& fileName, bool overwriteExisting) override;
  bool GetIsOpen() override { return false; }
  int GetActionCountOfLastGoodBuild() override { return 0; }
  void PackLogfile(const TDBProgressCallback&) override {}
  bool RecoverFromBrokenLogFile(const std::exception& error) override;
  std::shared_ptr<IKWLogItemCollection> FindActionsWithDescription(const std::string&, const std::string&) override {
    return nullptr;
  }
  void WaitForBuildFinish() override;
  void GetBuildHistoryIDs(bool, TStringList&, bool) override {}
  std::shared_ptr<IKWBuildHistoryItem> GetBuildHistoryItemByID(const std::string&) override { return nullptr; }
  // No run can be found in a log that is not open: false.
  bool ExportBuildLog(TExportFormat, const std::string&, const std::string&, const std::string&,
                      std::string&, TKWLogExportOptions) override;
  bool ExportBuildLogTarget(TExportFormat, const std::string&, const std::string&, const std::string&,
                            const std::string&, std::string&, TKWLogExportOptions) override;
  bool ExportBuildLogAction(TExportFormat, const std::string&, const std::string&, const std::string&,
                            const std::string&, bool, std::string&, TKWLogExportOptions) override;
  std::shared_ptr<IKWBuildHistoryItem> GetLatestBuildHistoryItem() override { return nullptr; }
  void DeleteBuildLog(const std::string&) override {}
  std::shared_ptr<IKWLogItemCollection> GetLogItems(const std::string&, int32_t, bool) override { return nullptr; }
  std::shared_ptr<IKWLogMessagesCollection> GetMessagesForLogItem(const std::string&, int32_t) override {
    return nullptr;
  }
  std::shared_ptr<IKWLogItemCollection> GetIgnoredActionsInError(const std::string&) override { return nullptr; }
  std::shared_ptr<IKWLogItemCollection> GetActionsInError(const std::string&, int32_t) override { return nullptr; }
  std::shared_ptr<IKWLogItemCollection> GetLastErrorAction(const std::string&) override { return nullptr; }
  std::shared_ptr<IKWLogItemCollection> GetLogsForAction(const std::string&, const std::string&) override {
    return nullptr;
  }
  std::shared_ptr<IKWLogItem> GetLogEntry(const std::string&, int32_t) override { return nullptr; }
  void GetBuildSuccessRatio(int32_t& goodBuilds, int32_t& badBuilds, TDateTime, TDateTime) override;
  std::unique_ptr<TStatsList> GetBuildHistoryStats(TBuildStatsType, bool, bool, TDateTime, TDateTime) override;

  // Start and end keep the run state; the other writers find no log open.
  void Receiver_StartBuild(const std::string&, TDateTime, bool, const std::string&, bool,
                           const std::string&) override;
  void Receiver_EndBuild(bool, TDateTime, bool, const std::string&, int32_t) override;
  void Receiver_SetLogTitle(const std::string&) override {}
  void Receiver_StartActionList(const std::string&, const std::string&, const std::string&, int32_t, int32_t,
                                TDateTime) override {}
  void Receiver_LogTargetMessage(const std::string&, int32_t, TStatusTag, const std::string&) override {}
  void Receiver_EndActionList(const std::string&, int32_t, TDateTime, bool) override {}
  void Receiver_StartAction(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&, int32_t, int32_t, int32_t,
                            TKWActionStatus, TDateTime, bool) override {}
  void Receiver_EndAction(const std::string&, const std::string&, int32_t, int32_t, bool, TKWActionStatus, TDateTime,
                          bool) override {}
  void Receiver_ActionChildrenDone(const std::string&, int32_t, const std::string&, int32_t, bool) override {}
  void Receiver_LogMessage(const std::string&, int32_t, const std::string&, TStatusTag, TDateTime) override {}
  void Receiver_StartMessageGroup(const std::string&, int32_t, const std::string&, TMessageGroupType,
                                  TStatusTag) override {}
  void Receiver_EndMessageGroup(const std::string&, int32_t, TStatusTag) override {}
  void Receiver_CommitLog() override {}
  void Receiver_SetActionLogTitle(const std::string&, int32_t, const std::string&) override {}
  void Receiver_TerminateBuildNOW() override {}

  int GetDBErrorCount();
  bool GetBuildRunning();

 private:
  std::mutex FLock;
  std::string FFileName;
  std::string FErrorMessage;
  int FMaxEntries = 25;
  std::condition_variable FEvent;
  bool FBuildRunning = false;
  int FDBErrorCount = 0;
};

// Binds IKWLogArchive and IKWBuildHistoryCollection in the container, a new one per resolve
// (unit start-up).
void RegisterLogArchiveTypes();

}  // namespace quillon
