/*
 * Guards the one open log database and routes calls to it. Readers go through WithLog, those that
 * need a single run through WithRun on top of it, and run writers through Write, which falls
 * silent once dbErrorCount_ is above zero. Receiver_StartBuild resets that count and marks the run
 * as going, Receiver_EndBuild marks it as over, and a background thread checks the database's
 * transaction in between. Failures to open, and those the thread meets, end in
 * RecoverFromBrokenLogFile. Where both mutexes are held at once, lock_ is taken before eventLock_;
 * the opposite order could deadlock.
 */
#include "core/logging/log_archive.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/base/errno_text.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/logging/build_history_collection.h"
#include "core/logging/log_archive_db.h"
#include "core/logging/log_file_lock.h"
#include "core/logging/log_file_names.h"
#include "core/utils/global_error.h"

namespace quillon {
namespace {

// Serves both as the stored reason of a refused open and as the exception text of SaveAs.
constexpr const char* kRefusedName = "Log files must have extension : .log5";
// The database's side files, which belong to the log wherever it goes.
constexpr const char* kSideFiles[] = {"-wal", "-shm"};

bool Exists(const std::string& fileName) {
  std::error_code ignored;
  // The error_code overload keeps a failed lookup from throwing; callers get a plain yes or no.
  return std::filesystem::exists(fileName, ignored);
}

// {folder}/{base}.{n}{ext}: the first that does not exist, n counting from 1.
std::string RecoveryName(const std::string& fileName) {
  // For logs/build.log5 the stem is logs/build and the extension .log5, so the first candidate is
  // logs/build.1.log5, and logs/build.2.log5 if that one exists. The extension stays last, so the
  // file moved aside still ends like a log.
  const std::filesystem::path path(fileName);
  const std::string stem = (path.parent_path() / path.stem()).string();
  const std::string extension = path.extension().string();
  for (int n = 1;; ++n) {
    std::string candidate = stem + "." + std::to_string(n) + extension;
    if (!Exists(candidate)) return candidate;
  }
}

// Puts one space in place of each CR LF pair, so an error text of several lines fits into one line
// of a report. A lone line feed stays as it is. The search resumes at the space just written, so
// it moves on with every pass.
std::string OneLine(std::string text) {
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.replace(at, 2, " ");
  return text;
}

}  // namespace

// Defined here and not in the header, where TKWLogArchiveDBImpl is only declared: the unique_ptr
// member needs the complete type wherever it may have to destroy its object.
TKWLogArchive::TKWLogArchive() = default;

TKWLogArchive::~TKWLogArchive() {
  {
    // Set under the mutex the commit watch waits with. Otherwise the watch could test stopping_,
    // miss the notification that follows, and go to sleep with nobody left to wake it.
    std::lock_guard events(eventLock_);
    stopping_ = true;
  }
  event_.notify_all();
  // The join comes before lock_ is taken, because the watch takes lock_ itself for its check and
  // for recovery; joining with it held could wait forever. The thread is joinable only if a run
  // was ever started.
  if (commitWatch_.joinable()) commitWatch_.join();
  std::lock_guard lock(lock_);
  logArchiveDBImpl_.reset();
}

// Callers hold lock_ and pass both flags, handing back the current value of the one they don't
// mean to change. The flags are atomic so that they can be read without a mutex, yet they are
// written under eventLock_ so that a waiter cannot miss the change between testing its condition
// and falling asleep.
void TKWLogArchive::Publish(bool open, bool running) {
  {
    std::lock_guard events(eventLock_);
    isOpen_ = open;
    buildRunning_ = running;
  }
  event_.notify_all();
}

// Worth reading after Open has returned false. A successful open does not reset the text, so it
// says nothing about whether a log is open now.
std::string TKWLogArchive::GetErrorMessage() {
  std::lock_guard lock(lock_);
  return errorMessage_;
}

// While a log is open the database's own name counts, which can differ from the one asked for,
// since names may be sanitised. Otherwise it is the last name that passed the extension check or
// was given to SaveAs.
std::string TKWLogArchive::GetFileName() {
  std::lock_guard lock(lock_);
  return logArchiveDBImpl_ ? logArchiveDBImpl_->GetFileName() : fileName_;
}

int TKWLogArchive::GetMaxEntries() {
  std::lock_guard lock(lock_);
  return maxEntries_;
}

void TKWLogArchive::SetMaxEntries(int value) {
  std::lock_guard lock(lock_);
  maxEntries_ = value < 1 ? 1 : value;
}

int TKWLogArchive::GetDBErrorCount() {
  std::lock_guard lock(lock_);
  return dbErrorCount_;
}

// Reads the atomic without lock_, so the answer does not have to wait for a long call such as a
// pack to end.
bool TKWLogArchive::GetIsOpen() { return isOpen_.load(); }

template <class F>
auto TKWLogArchive::WithLog(F&& use) -> decltype(use(std::declval<TKWLogArchiveDBImpl&>())) {
  using TResult = decltype(use(std::declval<TKWLogArchiveDBImpl&>()));
  // The mutex is held for the whole of use and is not recursive: a lambda passed in must not call
  // a public method that locks again.
  std::lock_guard lock(lock_);
  if (!logArchiveDBImpl_) return TResult();
  try {
    return use(*logArchiveDBImpl_);
  } catch (...) {
    // Failed reads count as well as failed writes, so an error here also makes Write skip the rest
    // of the run under way. The count goes back to zero with the next successful open or the next
    // Receiver_StartBuild.
    ++dbErrorCount_;
    throw;
  }
}

template <class F>
void TKWLogArchive::Write(F&& write) {
  std::lock_guard lock(lock_);
  // The first error silences the run: if the third message fails, the count becomes 1 and the
  // fourth returns here without reaching the database, so no half-written run is carried on. The
  // caller gets the exception of the third only.
  if (!logArchiveDBImpl_ || dbErrorCount_ > 0) return;
  try {
    write(*logArchiveDBImpl_);
  } catch (...) {
    ++dbErrorCount_;
    throw;
  }
}

template <class F>
auto TKWLogArchive::WithRun(const std::string& buildID, bool raiseWhenMissing, F&& use)
    -> decltype(use(std::declval<IKWBuildHistoryItemPrivate&>())) {
  // The return type is spelled out because the neutral answer below, an empty brace pair, gives
  // the compiler nothing to deduce it from.
  return WithLog([&](TKWLogArchiveDBImpl& log) -> decltype(use(std::declval<IKWBuildHistoryItemPrivate&>())) {
    std::shared_ptr<IKWBuildHistoryItemPrivate> run;
    try {
      // The lookup has its own try block so that only its failures can be read as a missing run.
      // What use throws later passes through untouched.
      run = log.GetBuildLogByBuildID(buildID);
    } catch (const EDatabaseError&) {
      // A database error must not pass for a missing run; it goes on to WithLog, which counts it.
      throw;
    } catch (const Exception&) {
      // No history row of that run.
    }
    if (!run) {
      if (raiseWhenMissing) {
        // This exception also leaves through WithLog and so raises dbErrorCount_.
        throw Exception("Unabled to retrieve log for buildid [" + buildID + "] - log file may be corrupted");
      }
      // A null pointer for the readers that return collections or items.
      return {};
    }
    return use(*run);
  });
}

// Opening and closing ------------------------------------------------------------------------

bool TKWLogArchive::OpenLocked(const std::string& fileName, bool readOnly, const TDBProgressCallback& progressCallback) {
  // The blank name is the one failure that Open passes on without recovery, as there is no file to
  // move aside. It is tested before the earlier log is closed, so that log stays open.
  if (fileName.empty()) throw EAssertionFailed("AFileName is blank");
  // The earlier log is closed before the new one is tried, so after a refusal or a failure none is
  // open. The running flag is handed on unchanged, because recovery also comes through here in the
  // middle of a run.
  logArchiveDBImpl_.reset();
  Publish(false, buildRunning_.load());
  if (!IsKWLogArchiveDB(fileName)) {
    errorMessage_ = kRefusedName;
    return false;
  }
  // Stored before the open is tried: if the constructor throws, no database object exists and
  // recovery learns from fileName_ which file to move aside. A name refused above leaves the
  // former value in place.
  fileName_ = fileName;
  try {
    logArchiveDBImpl_ = std::make_unique<TKWLogArchiveDBImpl>(fileName, readOnly, progressCallback);
  } catch (const ELogFileLocked& error) {
    // Another instance writes into it: nothing is moved.
    errorMessage_ = error.what();
    return false;
  } catch (const ELogStorageRefused& error) {
    // A folder that may not be written or a full disk: moving the file aside would not help.
    errorMessage_ = error.what();
    return false;
  }
  // Only a successful open clears the count; recovery sets it again afterwards if a run is under
  // way.
  dbErrorCount_ = 0;
  Publish(true, buildRunning_.load());
  return true;
}

bool TKWLogArchive::Open(const std::string& fileName, bool readOnly, const TDBProgressCallback& progressCallback) {
  // The failure is carried out of the locked block because RecoverFromBrokenLogFile takes lock_
  // itself, and taking it twice on one thread would hang. The rethrow below gives recovery the
  // original exception object, whose dynamic type it examines.
  std::exception_ptr failure;
  {
    std::lock_guard lock(lock_);
    try {
      return OpenLocked(fileName, readOnly, progressCallback);
    } catch (const EAssertionFailed&) {
      throw;
    } catch (const std::exception& error) {
      errorMessage_ = error.what();
      failure = std::current_exception();
    }
  }
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return RecoverFromBrokenLogFile(error);
  }
}

void TKWLogArchive::Close() {
  std::lock_guard lock(lock_);
  logArchiveDBImpl_.reset();
  Publish(false, buildRunning_.load());
}

void TKWLogArchive::Clear() {
  WithLog([](TKWLogArchiveDBImpl& log) { log.DeleteAllData(); });
}

bool TKWLogArchive::SaveAs(const std::string& fileName, bool overwriteExisting) {
  std::lock_guard lock(lock_);
  // Both refusals come before the log is closed and outside the try block below, so the open log
  // goes on as if nothing had been asked.
  if (!IsKWLogArchiveDB(fileName)) throw Exception(kRefusedName);
  if (buildRunning_) throw Exception("Can't close log file while running");
  // Taken before the reset, since the name comes from the object about to go. It is the source of
  // the copy and also what the handler at the end opens again.
  const std::string current = logArchiveDBImpl_ ? logArchiveDBImpl_->GetFileName() : SanitiseLogFileName(fileName_);
  // Closed before copying so that this instance has no connection to the file while it is read;
  // lock_ stays held to the end, so no other call can open it in between.
  logArchiveDBImpl_.reset();
  Publish(false, false);
  try {
    const std::string target = SanitiseLogFileName(fileName);
    if (target != current) {
      if (!Exists(current)) throw Exception("Error : Original log file " + current + " not found.");
      if (Exists(target) && !overwriteExisting) {
        throw Exception("Error saving log file as : " + fileName + "\r\n" + ErrnoText(EEXIST));
      }
      // A log another instance holds is never overwritten.
      try {
        TLogFileLock targetLock(target);
      } catch (const EDatabaseError& error) {
        throw Exception("Error saving log file as : " + fileName + "\r\n" + error.what());
      }
      std::error_code error;
      std::filesystem::copy_file(current, target, std::filesystem::copy_options::overwrite_existing, error);
      if (error) throw Exception("Error saving log file as : " + fileName + "\r\n" + error.message());
      // The copy's side files are the original's, or none: stale ones would be replayed into it.
      for (const char* side : kSideFiles) {
        // Removal comes first and without a condition: if the original has no side file, nothing
        // is copied, and one left over from an earlier target would otherwise stay beside the new
        // copy.
        std::filesystem::remove(target + side, error);
        if (Exists(current + side)) std::filesystem::copy_file(current + side, target + side, error);
      }
      if (!Exists(target)) throw Exception("Error saving log file as : " + fileName + ". File not copied.");
      // A refusal returns false and is turned into an exception here, so that it takes the same
      // way back to the earlier log as any other failure in this block.
      if (!OpenLocked(target, false, {})) {
        throw Exception("Error opening new log file " + fileName + " : " + errorMessage_);
      }
    }
    // OpenLocked has stored the sanitised name; the caller's own spelling replaces it and is what
    // GetFileName returns once the log is closed.
    fileName_ = fileName;
    return true;
  } catch (...) {
    try {
      OpenLocked(current, false, {});
    } catch (...) {
      // The earlier log stays closed; the first failure is the one to report.
    }
    throw;
  }
}

bool TKWLogArchive::RecoverFromBrokenLogFile(const std::exception& error) {
  // A storage that refuses writes says nothing against the file, so this case leaves before
  // anything is closed or renamed.
  if (const auto* refused = dynamic_cast<const ELogStorageRefused*>(&error)) return GoOnUnlogged(*refused);
  TStringList report;
  const std::string stackTrace = GetStackTrace(false, false, false);
  bool reopened = false;
  std::exception_ptr reopenFailure;
  {
    std::lock_guard lock(lock_);
    // After a failed open there is no database object, so the name comes from fileName_, sanitised
    // to match the file on disk.
    const std::string file = logArchiveDBImpl_ ? logArchiveDBImpl_->GetFileName() : SanitiseLogFileName(fileName_);
    report.Add("An error occurred while running : " + OneLine(error.what()));
    report.Add("The log file " + std::filesystem::path(file).filename().string() + " is corrupt.");
    report.Add("Stack trace :\n" + stackTrace);
    // The database lets go of the file before it is renamed, and waiters are told that no log is
    // open.
    logArchiveDBImpl_.reset();
    Publish(false, buildRunning_.load());
    const std::string newName = RecoveryName(file);
    report.Add("The corrupt log file will be renamed to " + newName);
    if (std::rename(file.c_str(), newName.c_str()) != 0) {
      report.Add(std::string("Failed to rename log file : ") + ErrnoText(errno));
    } else {
      // The side files have to go along: build.log5-wal becomes build.1.log5-wal. Left behind,
      // they would lie next to the fresh build.log5 under the very names that belong to it.
      for (const char* side : kSideFiles) {
        if (Exists(file + side)) std::rename((file + side).c_str(), (newName + side).c_str());
      }
    }
    // Emptied so that the test after the reopen sees only what the reopen left: a refusal stores
    // its reason in OpenLocked, an exception in the handler below.
    errorMessage_.clear();
    try {
      reopened = OpenLocked(fileName_, false, {});
    } catch (const std::exception& failure) {
      errorMessage_ = failure.what();
      reopenFailure = std::current_exception();
    }
    if (!errorMessage_.empty()) report.Add("Failed to reopen log file : " + errorMessage_);
    // The fresh log holds no row of the run under way: its later writes would fail there and
    // move the fresh log aside in turn. The next run writes again.
    if (reopened && buildRunning_.load()) dbErrorCount_ = 1;
  }
  std::string text;
  for (const std::string& line : report) text += (text.empty() ? "" : "\n") + line;
  // Reported after lock_ is released, so a sink that asks the archive something does not block on
  // it. The report goes out before a failed reopen is thrown on, so it is not lost with the
  // exception.
  ReportGlobalError(text);
  if (reopenFailure) std::rethrow_exception(reopenFailure);
  return reopened;
}

bool TKWLogArchive::GoOnUnlogged(const ELogStorageRefused& error) {
  std::string file;
  {
    std::lock_guard lock(lock_);
    // With no log open there is nothing to abandon: false, and no report.
    if (!logArchiveDBImpl_) return false;
    file = std::filesystem::path(logArchiveDBImpl_->GetFileName()).filename().string();
    // The earlier runs stay as they were; this run's later writes are skipped (the failed
    // write counted as the run's error).
    logArchiveDBImpl_->AbandonTransaction();
    if (dbErrorCount_ == 0) dbErrorCount_ = 1;
  }
  ReportGlobalError("The log file " + file + " cannot be written: " + OneLine(error.what()) +
                    "\nThe run goes on without being logged.");
  // True although nothing was reopened: the log is still open and can be read, only writing stops
  // until the count is reset.
  return true;
}

void TKWLogArchive::WaitForBuildFinish() {
  std::unique_lock events(eventLock_);
  // Waits on eventLock_ alone, so the run can go on writing under lock_ meanwhile. A close ends
  // the wait too, even if the run continues; with no run or no open log the call returns at once.
  event_.wait(events, [this] { return !buildRunning_.load() || !isOpen_.load(); });
}

// Reading ------------------------------------------------------------------------------------

int TKWLogArchive::GetLogCount() {
  return WithLog([](TKWLogArchiveDBImpl& log) { return log.GetBuildCount(); });
}

int TKWLogArchive::CountMessages(const std::string& buildID, TStatusTag tag) {
  return WithLog([&](TKWLogArchiveDBImpl& log) { return log.CountMessages(buildID, tag); });
}

int TKWLogArchive::GetActionCountOfLastGoodBuild() {
  return WithLog([](TKWLogArchiveDBImpl& log) { return log.GetActionCountOfLastGoodBuild(); });
}

// The callback is handed on while lock_ is held, so during the pack it must not call a method of
// this class that takes that lock.
void TKWLogArchive::PackLogfile(const TDBProgressCallback& progressCallback) {
  WithLog([&](TKWLogArchiveDBImpl& log) { log.PackLogfile(progressCallback); });
}

void TKWLogArchive::GetBuildHistoryIDs(bool getDeletedBuilds, TStringList& ids, bool byDateDesc) {
  WithLog([&](TKWLogArchiveDBImpl& log) {
    // After an error, as without a log, ids stays exactly as the caller passed it; it is not
    // cleared here.
    if (dbErrorCount_ == 0) log.GetBuildIDs(getDeletedBuilds, ids, byDateDesc, true);
  });
}

// An exception from the lookup reaches the caller and is counted, whereas WithRun takes one that
// is not a database error for a missing run. The item outlives the lock, so the caller uses it
// without lock_.
std::shared_ptr<IKWBuildHistoryItem> TKWLogArchive::GetBuildHistoryItemByID(const std::string& buildID) {
  return WithLog([&](TKWLogArchiveDBImpl& log) -> std::shared_ptr<IKWBuildHistoryItem> {
    return log.GetBuildLogByBuildID(buildID);
  });
}

std::shared_ptr<IKWBuildHistoryItem> TKWLogArchive::GetLatestBuildHistoryItem() {
  return WithLog([](TKWLogArchiveDBImpl& log) { return log.GetLatestBuildHistoryItem(); });
}

void TKWLogArchive::DeleteBuildLog(const std::string& buildID) {
  WithLog([&](TKWLogArchiveDBImpl& log) { log.DeleteBuildLog(buildID); });
}

void TKWLogArchive::GetBuildSuccessRatio(int32_t& goodBuilds, int32_t& badBuilds, TDateTime fromDate,
                                         TDateTime toDate) {
  // Zeroed first, so that without an open log the caller reads 0 and 0 and not what the variables
  // held before.
  goodBuilds = 0;
  badBuilds = 0;
  WithLog([&](TKWLogArchiveDBImpl& log) { log.GetBuildSuccessRatio(goodBuilds, badBuilds, fromDate, toDate); });
}

// Null when no log is open.
std::unique_ptr<TStatsList> TKWLogArchive::GetBuildHistoryStats(TBuildStatsType statsType, bool showSuccess,
                                                                bool showFail, TDateTime fromDate, TDateTime toDate) {
  return WithLog([&](TKWLogArchiveDBImpl& log) {
    return log.GetBuildHistoryStats(statsType, showSuccess, showFail, fromDate, toDate);
  });
}

// Like the other readers below that go through WithRun without raising, this returns null both
// when no log is open and when the run is unknown, so callers have to test the pointer.
std::shared_ptr<IKWLogItemCollection> TKWLogArchive::FindActionsWithDescription(const std::string& buildID,
                                                                                const std::string& searchText) {
  return WithRun(buildID, false, [&](IKWBuildHistoryItemPrivate& run) { return run.FindActionsWithDescription(searchText); });
}

std::shared_ptr<IKWLogItemCollection> TKWLogArchive::GetLogItems(const std::string& buildID, int32_t parentLogID,
                                                                 bool includeHidden) {
  return WithRun(buildID, false,
                 [&](IKWBuildHistoryItemPrivate& run) { return run.GetLogItems(parentLogID, includeHidden); });
}

std::shared_ptr<IKWLogMessagesCollection> TKWLogArchive::GetMessagesForLogItem(const std::string& buildID,
                                                                               int32_t logID) {
  return WithRun(buildID, false, [&](IKWBuildHistoryItemPrivate& run) { return run.GetMessagesForLogItem(logID); });
}

std::shared_ptr<IKWLogItemCollection> TKWLogArchive::GetIgnoredActionsInError(const std::string& buildID) {
  return WithRun(buildID, false, [](IKWBuildHistoryItemPrivate& run) { return run.GetIgnoredActionsInError(); });
}

std::shared_ptr<IKWLogItemCollection> TKWLogArchive::GetActionsInError(const std::string& buildID, int32_t limit) {
  return WithRun(buildID, false, [&](IKWBuildHistoryItemPrivate& run) { return run.GetActionsInError(limit); });
}

std::shared_ptr<IKWLogItemCollection> TKWLogArchive::GetLastErrorAction(const std::string& buildID) {
  return WithRun(buildID, false, [](IKWBuildHistoryItemPrivate& run) { return run.GetLastErrorAction(); });
}

std::shared_ptr<IKWLogItemCollection> TKWLogArchive::GetLogsForAction(const std::string& buildID,
                                                                      const std::string& actionID) {
  return WithRun(buildID, false, [&](IKWBuildHistoryItemPrivate& run) { return run.GetLogsForAction(actionID); });
}

std::shared_ptr<IKWLogItem> TKWLogArchive::GetLogEntry(const std::string& buildID, int32_t actionLogID) {
  return WithRun(buildID, false, [&](IKWBuildHistoryItemPrivate& run) { return run.GetLogItem(actionLogID); });
}

// The exports raise for an unknown run, but with no log open WithLog answers before the run is
// looked up, and the result is a plain false.
bool TKWLogArchive::ExportBuildLog(TExportFormat exportFormat, const std::string& buildID,
                                   const std::string& logTitle, const std::string& projectFileName,
                                   std::string& outputFileName, TKWLogExportOptions options,
                                   const TLogExportExtras& extras) {
  return WithRun(buildID, true, [&](IKWBuildHistoryItemPrivate& run) {
    return run.ExportBuildLog(exportFormat, logTitle, projectFileName, outputFileName, options, extras);
  });
}

bool TKWLogArchive::ExportBuildLogTarget(TExportFormat exportFormat, const std::string& buildID,
                                         const std::string& logTitle, const std::string& projectFileName,
                                         const std::string& targetName, std::string& outputFileName,
                                         TKWLogExportOptions options, const TLogExportExtras& extras) {
  return WithRun(buildID, true, [&](IKWBuildHistoryItemPrivate& run) {
    return run.ExportBuildLogTarget(exportFormat, logTitle, projectFileName, targetName, outputFileName, options,
                                    extras);
  });
}

bool TKWLogArchive::ExportBuildLogAction(TExportFormat exportFormat, const std::string& buildID,
                                         const std::string& logTitle, const std::string& projectFileName,
                                         const std::string& actionID, bool recurse, std::string& outputFileName,
                                         TKWLogExportOptions options, const TLogExportExtras& extras) {
  return WithRun(buildID, true, [&](IKWBuildHistoryItemPrivate& run) {
    return run.ExportBuildLogAction(exportFormat, logTitle, projectFileName, actionID, recurse, outputFileName,
                                    options, extras);
  });
}

// Writing a run ------------------------------------------------------------------------------

void TKWLogArchive::Receiver_StartBuild(const std::string& messageText, TDateTime dateTime, bool isRestart,
                                        const std::string& serverProjectID, bool isAutoStart,
                                        const std::string& startedBy) {
  std::lock_guard lock(lock_);
  // Each run starts with a fresh chance to be logged, whatever silenced the one before.
  dbErrorCount_ = 0;
  // The run counts as started whether or not it could be written.
  struct TStarted {
    TKWLogArchive& Archive;
    // Runs on every way out, the exception included. The guard is declared after the lock and so
    // is destroyed before it, which keeps Publish under lock_.
    ~TStarted() { Archive.Publish(Archive.isOpen_.load(), true); }
  } started{*this};
  // Started with the first run and kept for the later ones; it ends only in the destructor. Until
  // the guard above publishes the run, the thread merely waits.
  if (!commitWatch_.joinable()) commitWatch_ = std::thread([this] { CommitWatch(); });
  if (!logArchiveDBImpl_) return;
  try {
    logArchiveDBImpl_->Receiver_StartBuild(messageText, dateTime, isRestart, serverProjectID, isAutoStart, startedBy);
  } catch (...) {
    ++dbErrorCount_;
    throw;
  }
}

void TKWLogArchive::Receiver_EndBuild(bool buildResult, TDateTime dateTime, bool isStopped,
                                      const std::string& actionIDInError, int32_t actionIDInErrorInst) {
  std::lock_guard lock(lock_);
  struct TEnded {
    TKWLogArchive& Archive;
    // The run is marked as over even when it was not logged or its last write throws; otherwise
    // WaitForBuildFinish could wait on for a run that has ended.
    ~TEnded() { Archive.Publish(Archive.isOpen_.load(), false); }
  } ended{*this};
  if (!logArchiveDBImpl_ || dbErrorCount_ > 0) return;
  try {
    // maxEntries_ is read at this point, so a limit changed during a run already applies at its
    // end.
    logArchiveDBImpl_->Receiver_EndBuild(buildResult, dateTime, maxEntries_, isStopped, actionIDInError,
                                         actionIDInErrorInst);
  } catch (...) {
    ++dbErrorCount_;
    throw;
  }
}

// Like the other receivers that use Write, this throws the first failure to the caller after
// counting it and does not start recovery itself; the caller has to hand the exception to
// RecoverFromBrokenLogFile.
void TKWLogArchive::Receiver_SetLogTitle(const std::string& messageText) {
  Write([&](TKWLogArchiveDBImpl& log) { log.Receiver_SetLogTitle(messageText); });
}

void TKWLogArchive::Receiver_StartActionList(const std::string& actionListID, const std::string& parentActionID,
                                             const std::string& messageText, int32_t instance, int32_t parentInstance,
                                             TDateTime dateTime) {
  Write([&](TKWLogArchiveDBImpl& log) {
    log.Receiver_StartActionList(actionListID, parentActionID, messageText, instance, parentInstance, dateTime);
  });
}

void TKWLogArchive::Receiver_LogTargetMessage(const std::string& parentActionID, int32_t parentInstance,
                                              TStatusTag tag, const std::string& messageText) {
  Write([&](TKWLogArchiveDBImpl& log) { log.Receiver_LogTargetMessage(parentActionID, parentInstance, tag, messageText); });
}

void TKWLogArchive::Receiver_EndActionList(const std::string& actionListID, int32_t actionListInstance,
                                           TDateTime dateTime, bool result) {
  Write([&](TKWLogArchiveDBImpl& log) { log.Receiver_EndActionList(actionListID, actionListInstance, dateTime, result); });
}

void TKWLogArchive::Receiver_StartAction(std::string_view actionID, std::string_view originalActionID,
                                         std::string_view parentActionID, std::string_view actionListID,
                                         const std::string& actionName, std::string_view actionType,
                                         const std::string& messageText, int32_t instance, int32_t parentInstance,
                                         int32_t actionListInstance, TKWActionStatus actionStatus,
                                         TDateTime dateTime, bool hidden) {
  Write([&](TKWLogArchiveDBImpl& log) {
    // The views point into the caller's arguments, which stay valid because Write runs the lambda
    // before it returns. Designated initialisers must follow the order of declaration, so a field
    // moved in TLogActionStart has to be moved here too.
    log.Receiver_StartAction({.ActionID = actionID,
                              .OriginalActionID = originalActionID,
                              .ParentActionID = parentActionID,
                              .ActionListID = actionListID,
                              .ActionName = actionName,
                              .ActionType = actionType,
                              .MessageText = messageText,
                              .Instance = instance,
                              .ParentInstance = parentInstance,
                              .ActionListInstance = actionListInstance,
                              .Status = actionStatus,
                              .DateTime = dateTime,
                              .Hidden = hidden});
  });
}

void TKWLogArchive::Receiver_EndAction(std::string_view actionID, std::string_view actionListID, int32_t instance,
                                       int32_t actionListInstance, bool actionResult, TKWActionStatus actionStatus,
                                       TDateTime dateTime, bool isGroup) {
  Write([&](TKWLogArchiveDBImpl& log) {
    log.Receiver_EndAction(actionID, actionListID, instance, actionListInstance, actionResult, actionStatus, dateTime,
                           isGroup);
  });
}

void TKWLogArchive::Receiver_ActionChildrenDone(std::string_view actionListID, int32_t actionListInstance,
                                                std::string_view actionID, int32_t instance, bool hasChildErrors) {
  Write([&](TKWLogArchiveDBImpl& log) {
    log.Receiver_ActionChildrenDone(actionListID, actionListInstance, actionID, instance, hasChildErrors);
  });
}

void TKWLogArchive::Receiver_LogMessage(std::string_view actionID, int32_t instance, const std::string& messageText,
                                        TStatusTag tag, TDateTime dateTime) {
  Write([&](TKWLogArchiveDBImpl& log) { log.Receiver_LogMessage(actionID, instance, messageText, tag, dateTime); });
}

void TKWLogArchive::Receiver_StartMessageGroup(const std::string& actionID, int32_t instance,
                                               const std::string& groupName, TMessageGroupType groupType,
                                               TStatusTag tag) {
  Write([&](TKWLogArchiveDBImpl& log) { log.Receiver_StartMessageGroup(actionID, instance, groupName, groupType, tag); });
}

void TKWLogArchive::Receiver_EndMessageGroup(const std::string& actionID, int32_t instance, TStatusTag tag) {
  Write([&](TKWLogArchiveDBImpl& log) { log.Receiver_EndMessageGroup(actionID, instance, tag); });
}

void TKWLogArchive::Receiver_CommitLog() {
  Write([](TKWLogArchiveDBImpl& log) { log.Receiver_CommitLog(); });
}

void TKWLogArchive::Receiver_SetActionLogTitle(const std::string& actionID, int32_t instance,
                                               const std::string& message) {
  Write([&](TKWLogArchiveDBImpl& log) { log.Receiver_SetActionLogTitle(actionID, instance, message); });
}

// Leaves the running flag alone: waiters are released by Receiver_EndBuild or by a close, not by
// this call.
void TKWLogArchive::Receiver_TerminateBuildNOW() {
  Write([](TKWLogArchiveDBImpl& log) { log.Receiver_TerminateBuildNOW(); });
}

// The commit watch -----------------------------------------------------------------------------

void TKWLogArchive::CommitWatch() {
  std::unique_lock events(eventLock_);
  while (!stopping_) {
    if (!buildRunning_.load()) {
      // Between runs the thread sleeps without a timeout, until Receiver_StartBuild or the
      // destructor wakes it.
      event_.wait(events, [this] { return stopping_ || buildRunning_.load(); });
      continue;
    }
    // Only stopping_ cuts the interval short. If a run ends 200 ms into it, the thread sleeps the
    // other 300 ms, finds no run below, skips the check and goes back to the untimed wait.
    if (event_.wait_for(events, kCommitCheckInterval, [this] { return stopping_; })) break;
    // Released before lock_ is taken: a writer that holds lock_ and publishes needs eventLock_,
    // and each side would wait for the other.
    events.unlock();
    std::exception_ptr failure;
    {
      std::lock_guard lock(lock_);
      // Tested again under lock_, since the run may have ended, failed or lost its log during the
      // wait.
      if (logArchiveDBImpl_ && dbErrorCount_ == 0 && buildRunning_.load()) {
        try {
          logArchiveDBImpl_->CheckTransaction();
        } catch (const std::exception&) {
          ++dbErrorCount_;
          // Kept until lock_ is released, because recovery takes it again.
          failure = std::current_exception();
        }
      }
    }
    if (failure) {
      // A writer would have handed the failure to recovery; nobody else will now.
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& error) {
        try {
          RecoverFromBrokenLogFile(error);
        } catch (const std::exception&) {
          // Reported through the global error sink, or nowhere when there is none.
        }
      }
    }
    // Held again before the loop tests stopping_, which is guarded by this mutex, and because both
    // waits need it locked.
    events.lock();
  }
}

void RegisterLogArchiveTypes() {
  TCoreIoCRegister::RegisterType<IKWLogArchive, TKWLogArchive>(false);
  TCoreIoCRegister::RegisterType<IKWBuildHistoryCollection, TKWBuildHistoryCollection>(false);
}

}  // namespace quillon
