#include "core/logging/log_archive.h"

#include <chrono>

#include "core/ioc/core_ioc.h"
#include "core/logging/build_history_collection.h"
#include "core/logging/log_file_names.h"

namespace quillon {
std::string TKWLogArchive::GetErrorMessage() {
  std::lock_guard guard(FLock);
  return FErrorMessage;
}

std::string TKWLogArchive::GetFileName() {
  std::lock_guard guard(FLock);
  return FFileName;
}

int TKWLogArchive::GetMaxEntries() {
  std::lock_guard guard(FLock);
  return FMaxEntries;
}

void TKWLogArchive::SetMaxEntries(int value) {
  std::lock_guard guard(FLock);
  FMaxEntries = value < 1 ? 1 : value;
}

bool TKWLogArchive::Open(const std::string& fileName, bool, const TDBProgressCallback&) {
  if (fileName.empty()) throw EAssertionFailed("AFileName is blank");
  std::lock_guard guard(FLock);
  if (!IsKWLogArchiveDB(fileName)) {
    FErrorMessage = "Log files must have extension : .log5";
    return false;
  }
  FFileName = fileName;
  FErrorMessage = std::string(kNoDatabaseMessage);
  return false;
}

bool TKWLogArchive::SaveAs(const std::string&, bool) {
  std::lock_guard guard(FLock);
  if (FBuildRunning) throw Exception("Can't close log file while running");
  throw Exception("Error : Original log file " + FFileName + " not found.");
}

bool TKWLogArchive::RecoverFromBrokenLogFile(const std::exception&) { return false; }

void TKWLogArchive::WaitForBuildFinish() {
  // No log is ever open, so no run is being written into one.
  if (!GetIsOpen()) return;
  std::unique_lock lock(FLock);
  while (FBuildRunning) FEvent.wait_for(lock, std::chrono::milliseconds(5));
}

bool TKWLogArchive::ExportBuildLog(TExportFormat, const std::string&, const std::string&, const std::string&,
                                   std::string&, TKWLogExportOptions) {
  return false;
}

bool TKWLogArchive::ExportBuildLogTarget(TExportFormat, const std::string&, const std::string&,
                                         const std::string&, const std::string&, std::string&, TKWLogExportOptions) {
  return false;
}

bool TKWLogArchive::ExportBuildLogAction(TExportFormat, const std::string&, const std::string&,
                                         const std::string&, const std::string&, bool, std::string&,
                                         TKWLogExportOptions) {
  return false;
}

void TKWLogArchive::GetBuildSuccessRatio(int32_t& goodBuilds, int32_t& badBuilds, TDateTime, TDateTime) {
  goodBuilds = 0;
  badBuilds = 0;
}

std::unique_ptr<TStatsList> TKWLogArchive::GetBuildHistoryStats(TBuildStatsType, bool, bool, TDateTime, TDateTime) {
  return std::make_unique<TStatsList>();
}

void TKWLogArchive::Receiver_StartBuild(const std::string&, TDateTime, bool, const std::string&, bool,
                                        const std::string&) {
  std::lock_guard guard(FLock);
  FDBErrorCount = 0;
  FBuildRunning = true;
}

void TKWLogArchive::Receiver_EndBuild(bool, TDateTime, bool, const std::string&, int32_t) {
  {
    std::lock_guard guard(FLock);
    FBuildRunning = false;
  }
  FEvent.notify_all();
}

int TKWLogArchive::GetDBErrorCount() {
  std::lock_guard guard(FLock);
  return FDBErrorCount;
}

bool TKWLogArchive::GetBuildRunning() {
  std::lock_guard guard(FLock);
  return FBuildRunning;
}

void RegisterLogArchiveTypes() {
  TCoreIoCRegister::RegisterType<IKWLogArchive, TKWLogArchive>(false);
  TCoreIoCRegister::RegisterType<IKWBuildHistoryCollection, TKWBuildHistoryCollection>(false);
}

}  // namespace quillon
