// The run log of one application instance: at most one open log file, every call into it under
// one lock, a count of the database's errors that stops the rest of a failed run, the number of
// runs to keep, and recovery that moves a broken file aside and starts a new one. While a run
// is written, the commit rule is also checked every 500 ms, so a silent step loses nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/logging/log_interfaces.h"

namespace quillon {

class TKWLogArchiveDBImpl;

class TKWLogArchive : public IKWLogArchive {
 public:
  static constexpr std::chrono::milliseconds kCommitCheckInterval{500};

  TKWLogArchive();
  ~TKWLogArchive() override;
  TKWLogArchive(const TKWLogArchive&) = delete;
  TKWLogArchive& operator=(const TKWLogArchive&) = delete;

  std::string GetErrorMessage() override;
  std::string GetFileName() override;
  int GetLogCount() override;
  int GetMaxEntries() override;
  // A value below 1 is kept as 1.
  void SetMaxEntries(int value) override;
  // False with the reason in GetErrorMessage for a name without a log extension (nothing is
  // touched) and for a log another instance holds (nothing is moved); a log that cannot be
  // opened otherwise is recovered: moved aside and started anew.
  bool Open(const std::string& fileName, bool readOnly, const TDBProgressCallback& progressCallback) override;
  void Close() override;
  void Clear() override;
  // Copies the closed log (with its write-ahead file) to fileName and goes on with the copy;
  // after a failure the earlier log is open again.
  bool SaveAs(const std::string& fileName, bool overwriteExisting) override;
  bool GetIsOpen() override;
  int GetActionCountOfLastGoodBuild() override;
  void PackLogfile(const TDBProgressCallback& progressCallback) override;
  bool RecoverFromBrokenLogFile(const std::exception& error) override;
  std::shared_ptr<IKWLogItemCollection> FindActionsWithDescription(const std::string& buildID,
                                                                   const std::string& searchText) override;
  void WaitForBuildFinish() override;
  void GetBuildHistoryIDs(bool getDeletedBuilds, TStringList& ids, bool byDateDesc) override;
  std::shared_ptr<IKWBuildHistoryItem> GetBuildHistoryItemByID(const std::string& buildID) override;
  bool ExportBuildLog(TExportFormat exportFormat, const std::string& buildID, const std::string& logTitle,
                      const std::string& projectFileName, std::string& outputFileName,
                      TKWLogExportOptions options, const TLogExportExtras& extras = {}) override;
  bool ExportBuildLogTarget(TExportFormat exportFormat, const std::string& buildID, const std::string& logTitle,
                            const std::string& projectFileName, const std::string& targetName,
                            std::string& outputFileName, TKWLogExportOptions options, const TLogExportExtras& extras = {}) override;
  bool ExportBuildLogAction(TExportFormat exportFormat, const std::string& buildID, const std::string& logTitle,
                            const std::string& projectFileName, const std::string& actionID, bool recurse,
                            std::string& outputFileName, TKWLogExportOptions options, const TLogExportExtras& extras = {}) override;
  std::shared_ptr<IKWBuildHistoryItem> GetLatestBuildHistoryItem() override;
  void DeleteBuildLog(const std::string& buildID) override;
  std::shared_ptr<IKWLogItemCollection> GetLogItems(const std::string& buildID, int32_t parentLogID,
                                                    bool includeHidden) override;
  std::shared_ptr<IKWLogMessagesCollection> GetMessagesForLogItem(const std::string& buildID, int32_t logID) override;
  std::shared_ptr<IKWLogItemCollection> GetIgnoredActionsInError(const std::string& buildID) override;
  std::shared_ptr<IKWLogItemCollection> GetActionsInError(const std::string& buildID, int32_t limit) override;
  std::shared_ptr<IKWLogItemCollection> GetLastErrorAction(const std::string& buildID) override;
  std::shared_ptr<IKWLogItemCollection> GetLogsForAction(const std::string& buildID,
                                                         const std::string& actionID) override;
  std::shared_ptr<IKWLogItem> GetLogEntry(const std::string& buildID, int32_t actionLogID) override;
  void GetBuildSuccessRatio(int32_t& goodBuilds, int32_t& badBuilds, TDateTime fromDate, TDateTime toDate) override;
  std::unique_ptr<TStatsList> GetBuildHistoryStats(TBuildStatsType statsType, bool showSuccess, bool showFail,
                                                   TDateTime fromDate, TDateTime toDate) override;

  void Receiver_StartBuild(const std::string& messageText, TDateTime dateTime, bool isRestart,
                           const std::string& serverProjectID, bool isAutoStart, const std::string& startedBy) override;
  void Receiver_EndBuild(bool buildResult, TDateTime dateTime, bool isStopped, const std::string& actionIDInError,
                         int32_t actionIDInErrorInst) override;
  void Receiver_SetLogTitle(const std::string& messageText) override;
  void Receiver_StartActionList(const std::string& actionListID, const std::string& parentActionID,
                                const std::string& messageText, int32_t instance, int32_t parentInstance,
                                TDateTime dateTime) override;
  void Receiver_LogTargetMessage(const std::string& parentActionID, int32_t parentInstance, TStatusTag tag,
                                 const std::string& messageText) override;
  void Receiver_EndActionList(const std::string& actionListID, int32_t actionListInstance, TDateTime dateTime,
                              bool result) override;
  void Receiver_StartAction(std::string_view actionID, std::string_view originalActionID,
                            std::string_view parentActionID, std::string_view actionListID,
                            const std::string& actionName, std::string_view actionType,
                            const std::string& messageText, int32_t instance, int32_t parentInstance,
                            int32_t actionListInstance, TKWActionStatus actionStatus, TDateTime dateTime,
                            bool hidden) override;
  void Receiver_EndAction(std::string_view actionID, std::string_view actionListID, int32_t instance,
                          int32_t actionListInstance, bool actionResult, TKWActionStatus actionStatus,
                          TDateTime dateTime, bool isGroup) override;
  void Receiver_ActionChildrenDone(std::string_view actionListID, int32_t actionListInstance,
                                   std::string_view actionID, int32_t instance, bool hasChildErrors) override;
  void Receiver_LogMessage(std::string_view actionID, int32_t instance, const std::string& messageText,
                           TStatusTag tag, TDateTime dateTime) override;
  void Receiver_StartMessageGroup(const std::string& actionID, int32_t instance, const std::string& groupName,
                                  TMessageGroupType groupType, TStatusTag tag) override;
  void Receiver_EndMessageGroup(const std::string& actionID, int32_t instance, TStatusTag tag) override;
  void Receiver_CommitLog() override;
  void Receiver_SetActionLogTitle(const std::string& actionID, int32_t instance, const std::string& message) override;
  void Receiver_TerminateBuildNOW() override;

  int GetDBErrorCount();
  // Messages of the tag in run buildID; 0 without a log.
  int CountMessages(const std::string& buildID, TStatusTag tag);
  bool GetBuildRunning() const { return buildRunning_.load(); }

 private:
  // A write the storage refused (a full disk, a file size limit, a permission): the log is
  // sound, so it is neither declared corrupt nor moved; the run goes on unlogged, reported once.
  bool GoOnUnlogged(const ELogStorageRefused& error);
  // Steps 1 to 4 of an open, under the lock: false with errorMessage_ for a refused name, a
  // locked log or a storage that refuses it; raises when the log cannot be opened otherwise.
  bool OpenLocked(const std::string& fileName, bool readOnly, const TDBProgressCallback& progressCallback);
  // Calls the open log under the lock; a default (neutral) answer when none is open. Errors
  // are counted and passed on.
  template <class F>
  auto WithLog(F&& use) -> decltype(use(std::declval<TKWLogArchiveDBImpl&>()));
  // A run writer: nothing while no log is open or the run has failed.
  template <class F>
  void Write(F&& write);
  // The run object of buildID; neutral, or raising when asked, when the log has no such run.
  template <class F>
  auto WithRun(const std::string& buildID, bool raiseWhenMissing, F&& use)
      -> decltype(use(std::declval<IKWBuildHistoryItemPrivate&>()));
  // Sets the flags waiters watch and wakes them.
  void Publish(bool open, bool running);
  void CommitWatch();

  std::mutex lock_;
  std::string fileName_;
  std::string errorMessage_;
  int maxEntries_ = 25;
  std::unique_ptr<TKWLogArchiveDBImpl> logArchiveDBImpl_;
  std::atomic<bool> isOpen_{false};
  std::atomic<bool> buildRunning_{false};
  int dbErrorCount_ = 0;

  // Build end and close wake whoever waits for the run, and the commit watch.
  std::mutex eventLock_;
  std::condition_variable event_;
  bool stopping_ = false;
  std::thread commitWatch_;
};

// Binds IKWLogArchive and IKWBuildHistoryCollection in the container, a new one per resolve
// (unit start-up).
void RegisterLogArchiveTypes();

}  // namespace quillon
