// The run log as the rest of the engine sees it: the archive of one instance's log file, the
// receiver that writes a run into it, the run history and its items, and the HTML transform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/datetime.h"
#include "core/base/exception.h"
#include "core/base/interface.h"
#include "core/contracts/application_instance_interface.h"
#include "core/types/action_types.h"
#include "core/types/log_export_types.h"

namespace quillon {

class IStringExpand;
class TStringList;

// Input and output failures of log export.
QUILLON_DECLARE_EXCEPTION(ExportIOException, Exception);
// Failures of the log database; the receiver hands them to the archive's recovery.
QUILLON_DECLARE_EXCEPTION(EDatabaseError, Exception);
// The storage refused or failed the log a write, a read or an open: the disk or the file size
// limit is full, the file or its folder may not be written, or the device reported an I/O
// error. Nothing says the file is damaged: it stays where it is.
QUILLON_DECLARE_EXCEPTION(ELogStorageRefused, EDatabaseError);
// The storage refused for want of room: a full disk, a quota, the file size limit.
QUILLON_DECLARE_EXCEPTION(ELogStorageFull, ELogStorageRefused);
// An export ended by a stop before it was complete: no file was written.
QUILLON_DECLARE_EXCEPTION(EExportStopped, Exception);

// The page of one of the two style sheets shipped beside the program, which an HTML export
// writes straight from the log instead of transforming the run's XML form: their layout and
// the theme their parameter names.
struct TLogHtmlPage {
  enum class TLayout { Flat, Tree };
  TLayout Layout = TLayout::Flat;
  bool Dark = false;
};

// What an export may be given beside its format and options.
struct TLogExportExtras {
  std::optional<TLogHtmlPage> Page;  // an HTML export is written only as one of these pages
  // Asked between rows: once it answers true the export raises EExportStopped, writing nothing.
  std::function<bool()> StopRequested;
};

QUILLON_ENUM(TLogItemType, liAction, liActionList)
// The kind of run statistics.
enum TBuildStatsType { bsTimeOfDay, bsDayOfWeek, bsByDay, bsByWeek, bsByMonth };

// One statistics bucket.
struct TStatsObj {
  std::string Item;
  int32_t Success = 0;
  int32_t Fail = 0;
};

// Buckets in order, found by their labels.
class TStatsList {
 public:
  void AddStatsObject(TStatsObj object) { objects_.push_back(std::move(object)); }
  int Count() const { return int(objects_.size()); }
  const TStatsObj& GetStatObject(int index) const { return objects_.at(std::size_t(index)); }
  TStatsObj& GetStatObject(int index) { return objects_.at(std::size_t(index)); }
  // The position of the bucket labelled item; -1 when there is none.
  int IndexOf(std::string_view item) const {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      if (objects_[i].Item == item) return int(i);
    }
    return -1;
  }

 private:
  std::vector<TStatsObj> objects_;
};

// One row of a run: an action list or an action.
class IKWLogItem : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8AE03CBF-AF39-4C77-9B05-0E793BA2BC15}";
  virtual std::string GetLogTitle() = 0;
  virtual TDateTime GetStartTime() = 0;
  virtual TDateTime GetEndTime() = 0;
  virtual TDateTime GetRunTime() = 0;
  virtual std::string GetActionID() = 0;
  virtual int32_t GetInstance() = 0;
  virtual bool GetResult() = 0;
  virtual int32_t GetLogID() = 0;
  virtual TKWActionStatus GetStatus() = 0;
  virtual bool GetHasChildActions() = 0;
  virtual bool GetHasMessages() = 0;
  virtual std::string GetActionType() = 0;
  virtual TLogItemType GetLogItemType() = 0;
  virtual int32_t GetParentLogID() = 0;
};

class IKWLogItemCollection : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{139D207A-3E29-4F43-98A5-D42CE6226EFA}";
  virtual int GetCount() = 0;
  virtual std::shared_ptr<IKWLogItem> GetLogItem(int index) = 0;
};

// One line of a logged message.
class IKWLogMessageItem : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{DF1A39D7-318D-4E55-9B30-019DF473751E}";
  virtual std::string GetText() = 0;
  virtual TStatusTag GetStatusTag() = 0;
};

class IKWLogMessagesCollection : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5D1F2A2B-D923-445F-BB7E-32258812700C}";
  virtual int GetCount() = 0;
  virtual std::shared_ptr<IKWLogMessageItem> GetLogMessageItem(int index) = 0;
};

// One run in the log.
class IKWBuildHistoryItem : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{90944ED3-B783-454C-921D-AF0B25F84131}";
  virtual std::string GetBuildTitle() = 0;
  virtual TDateTime GetStartTime() = 0;
  virtual TDateTime GetEndTime() = 0;
  // End minus start; for a run that has not ended, now minus start.
  virtual TDateTime GetRunTime() = 0;
  virtual std::string GetBuildID() = 0;
  virtual bool GetResult() = 0;
  virtual int32_t GetLogID() = 0;
  virtual bool GetDeleted() = 0;
  virtual int32_t GetTotalActions() = 0;
  virtual int32_t GetErrorActions() = 0;
  virtual int32_t GetSuccessfulActions() = 0;
  virtual int32_t GetSkippedActions() = 0;
  virtual int32_t GetIgnoredErrors() = 0;
};

// A run's rows and messages as a viewer reads them. A collection of log items is nothing
// (null) when no row matches.
class IKWBuildHistoryItemPrivate : public virtual IKWBuildHistoryItem {
 public:
  static constexpr std::string_view IID = "{0552D47B-7405-4218-9CFF-E9F52FBAEAC9}";
  virtual std::shared_ptr<IKWLogItemCollection> GetLogItems(int32_t parentLogID, bool includeHidden) = 0;
  virtual std::shared_ptr<IKWLogItem> GetLogItem(int32_t logID) = 0;
  // Never null: a row without messages gives an empty collection.
  virtual std::shared_ptr<IKWLogMessagesCollection> GetMessagesForLogItem(int32_t logID) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetLastErrorAction() = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetActionsInError(int32_t limit) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetIgnoredActionsInError() = 0;
  virtual std::shared_ptr<IKWLogItemCollection> FindActionsWithDescription(const std::string& searchText) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetLogsForAction(const std::string& actionID) = 0;
  // The run, one of its action lists, or one action (with its descendants when recurse) as
  // text or XML; an XML export to an empty name answers the temporary file it wrote.
  virtual bool ExportBuildLog(TExportFormat exportFormat, const std::string& logTitle,
                              const std::string& projectFileName, std::string& outputFileName,
                              TKWLogExportOptions options, const TLogExportExtras& extras = {}) = 0;
  virtual bool ExportBuildLogTarget(TExportFormat exportFormat, const std::string& logTitle,
                                    const std::string& projectFileName, const std::string& targetID,
                                    std::string& outputFileName, TKWLogExportOptions options,
                                    const TLogExportExtras& extras = {}) = 0;
  virtual bool ExportBuildLogAction(TExportFormat exportFormat, const std::string& logTitle,
                                    const std::string& projectFileName, const std::string& actionID, bool recurse,
                                    std::string& outputFileName, TKWLogExportOptions options,
                                    const TLogExportExtras& extras = {}) = 0;
};

// The run log of one application instance: at most one open log file, every call serialised.
class IKWLogArchive : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E3DF782E-D8E0-4A6C-9DAB-336752078D52}";

  virtual std::string GetErrorMessage() = 0;
  virtual std::string GetFileName() = 0;
  virtual int GetLogCount() = 0;
  virtual int GetMaxEntries() = 0;
  virtual void SetMaxEntries(int value) = 0;
  virtual bool Open(const std::string& fileName, bool readOnly, const TDBProgressCallback& progressCallback) = 0;
  virtual void Close() = 0;
  virtual void Clear() = 0;
  virtual bool SaveAs(const std::string& fileName, bool overwriteExisting) = 0;
  virtual bool GetIsOpen() = 0;
  virtual int GetActionCountOfLastGoodBuild() = 0;
  virtual void PackLogfile(const TDBProgressCallback& progressCallback) = 0;
  virtual bool RecoverFromBrokenLogFile(const std::exception& error) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> FindActionsWithDescription(const std::string& buildID,
                                                                           const std::string& searchText) = 0;
  // Returns when no run is being written or no log is open.
  virtual void WaitForBuildFinish() = 0;
  virtual void GetBuildHistoryIDs(bool getDeletedBuilds, TStringList& ids, bool byDateDesc) = 0;
  virtual std::shared_ptr<IKWBuildHistoryItem> GetBuildHistoryItemByID(const std::string& buildID) = 0;
  virtual bool ExportBuildLog(TExportFormat exportFormat, const std::string& buildID, const std::string& logTitle,
                              const std::string& projectFileName, std::string& outputFileName,
                              TKWLogExportOptions options, const TLogExportExtras& extras = {}) = 0;
  virtual bool ExportBuildLogTarget(TExportFormat exportFormat, const std::string& buildID,
                                    const std::string& logTitle, const std::string& projectFileName,
                                    const std::string& targetName, std::string& outputFileName,
                                    TKWLogExportOptions options, const TLogExportExtras& extras = {}) = 0;
  virtual bool ExportBuildLogAction(TExportFormat exportFormat, const std::string& buildID,
                                    const std::string& logTitle, const std::string& projectFileName,
                                    const std::string& actionID, bool recurse, std::string& outputFileName,
                                    TKWLogExportOptions options, const TLogExportExtras& extras = {}) = 0;
  // Nothing when the log is empty.
  virtual std::shared_ptr<IKWBuildHistoryItem> GetLatestBuildHistoryItem() = 0;
  virtual void DeleteBuildLog(const std::string& buildID) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetLogItems(const std::string& buildID, int32_t parentLogID,
                                                            bool includeHidden) = 0;
  virtual std::shared_ptr<IKWLogMessagesCollection> GetMessagesForLogItem(const std::string& buildID,
                                                                          int32_t logID) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetIgnoredActionsInError(const std::string& buildID) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetActionsInError(const std::string& buildID, int32_t limit) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetLastErrorAction(const std::string& buildID) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetLogsForAction(const std::string& buildID,
                                                                 const std::string& actionID) = 0;
  virtual std::shared_ptr<IKWLogItem> GetLogEntry(const std::string& buildID, int32_t actionLogID) = 0;
  virtual void GetBuildSuccessRatio(int32_t& goodBuilds, int32_t& badBuilds, TDateTime fromDate, TDateTime toDate) = 0;
  virtual std::unique_ptr<TStatsList> GetBuildHistoryStats(TBuildStatsType statsType, bool showSuccess,
                                                           bool showFail, TDateTime fromDate, TDateTime toDate) = 0;

  // The writers of a run, as the log receiver calls them.
  virtual void Receiver_StartBuild(const std::string& messageText, TDateTime dateTime, bool isRestart,
                                   const std::string& serverProjectID, bool isAutoStart,
                                   const std::string& startedBy) = 0;
  virtual void Receiver_EndBuild(bool buildResult, TDateTime dateTime, bool isStopped,
                                 const std::string& actionIDInError, int32_t actionIDInErrorInst) = 0;
  virtual void Receiver_SetLogTitle(const std::string& messageText) = 0;
  virtual void Receiver_StartActionList(const std::string& actionListID, const std::string& parentActionID,
                                        const std::string& messageText, int32_t instance, int32_t parentInstance,
                                        TDateTime dateTime) = 0;
  virtual void Receiver_LogTargetMessage(const std::string& parentActionID, int32_t parentInstance, TStatusTag tag,
                                         const std::string& messageText) = 0;
  virtual void Receiver_EndActionList(const std::string& actionListID, int32_t actionListInstance,
                                      TDateTime dateTime, bool result) = 0;
  // The identifiers and class name of the per-action writers are views: the receiver hands on
  // the message's own texts, valid for the call.
  virtual void Receiver_StartAction(std::string_view actionID, std::string_view originalActionID,
                                    std::string_view parentActionID, std::string_view actionListID,
                                    const std::string& actionName, std::string_view actionType,
                                    const std::string& messageText, int32_t instance, int32_t parentInstance,
                                    int32_t actionListInstance, TKWActionStatus actionStatus, TDateTime dateTime,
                                    bool hidden) = 0;
  virtual void Receiver_EndAction(std::string_view actionID, std::string_view actionListID, int32_t instance,
                                  int32_t actionListInstance, bool actionResult, TKWActionStatus actionStatus,
                                  TDateTime dateTime, bool isGroup) = 0;
  virtual void Receiver_ActionChildrenDone(std::string_view actionListID, int32_t actionListInstance,
                                           std::string_view actionID, int32_t instance, bool hasChildErrors) = 0;
  virtual void Receiver_LogMessage(std::string_view actionID, int32_t instance, const std::string& messageText,
                                   TStatusTag tag, TDateTime dateTime) = 0;
  virtual void Receiver_StartMessageGroup(const std::string& actionID, int32_t instance,
                                          const std::string& groupName, TMessageGroupType groupType,
                                          TStatusTag tag) = 0;
  virtual void Receiver_EndMessageGroup(const std::string& actionID, int32_t instance, TStatusTag tag) = 0;
  virtual void Receiver_CommitLog() = 0;
  virtual void Receiver_SetActionLogTitle(const std::string& actionID, int32_t instance,
                                          const std::string& message) = 0;
  virtual void Receiver_TerminateBuildNOW() = 0;
};

// Writes the run events of an instance's action channel into its archive.
class IKWLogReceiver : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{FE3F7392-D8B9-470A-8F39-5DCD108E0A74}";
  virtual void SetArchive(const std::shared_ptr<IKWLogArchive>& value) = 0;
  virtual std::shared_ptr<IKWLogArchive> GetArchive() = 0;
  // False between a run's start and its end.
  virtual bool GetFinished() = 0;
  // Returns once the export request of sourceID has reached the receiver, so the log holds
  // everything posted before it. Raises when the run ends or the receiver closes first.
  virtual void WaitForExportReady(const std::string& sourceID) = 0;
};

// The instance's entry to the runs of its log.
class IKWBuildHistoryCollection : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7C3E2B51-4F0A-4E8D-9B61-2D5A8C7E1F34}";
  virtual std::shared_ptr<IKWLogArchive> GetLogArchive() = 0;
  virtual void SetLogArchive(const std::shared_ptr<IKWLogArchive>& value) = 0;
  virtual void DeleteBuildLog(const std::string& buildID) = 0;
  virtual int GetCount() = 0;
  virtual std::shared_ptr<IKWBuildHistoryItem> GetBuildHistoryItemByID(const std::string& buildID) = 0;
  virtual void ClearHistory() = 0;
};

// Turns an exported XML log into HTML through a style sheet.
class IKWLogTransformer : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{CF1E6360-E480-4AB8-98CD-ABD63BD2203D}";
  virtual bool Transform(const std::shared_ptr<IStringExpand>& expander, const std::string& outputFileName,
                         const std::string& styleSheetFileName, const TStringList& extraParameters,
                         TKWLogExportOptions options, TLogExportHtmlTheme theme, TLogExportHTMLStyle style,
                         TExportFormat exportFormat, const std::string& xmlFileName) = 0;
};

}  // namespace quillon
