// The log's storage failing at each point of a run: a write, sync or read refused by a full
// disk, cut short, or failed by the device. Afterwards the log passes SQLite's integrity check
// (or, when it was being made, is not there),
// holds every run committed before the fault, opens again, and the failure said what it was.
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/base/errno_text.h"
#include "core/logging/faulty_vfs.h"
#include "core/logging/log_archive.h"
#include "core/logging/log_archive_db.h"
#include "core/logging/log_db_fixture.h"
#include "core/logging/log_error_sink.h"
#include "core/logging/old_log_fixture.h"

namespace quillon::testing {
namespace {

constexpr const char* kList = "{0F000000-0000-0000-0000-00000000000F}";
constexpr const char* kAction = "{0F000000-0000-0000-0000-0000000000F1}";

enum class TPoint { CreatingTheLog, OpeningTheLog, FirstCommit, PeriodicCommit, RunEnd, UpgradeStep };

struct TFaultCase {
  TPoint Point;
  TFaultOp Op;
  TFaultKind Kind;
};

std::string PointName(TPoint point) {
  switch (point) {
    case TPoint::CreatingTheLog: return "CreatingTheLog";
    case TPoint::OpeningTheLog: return "OpeningTheLog";
    case TPoint::FirstCommit: return "FirstCommit";
    case TPoint::PeriodicCommit: return "PeriodicCommit";
    case TPoint::RunEnd: return "RunEnd";
    case TPoint::UpgradeStep: return "UpgradeStep";
  }
  return "?";
}

std::string CaseName(const TFaultCase& c) {
  const char* op = c.Op == TFaultOp::Write ? "Write" : c.Op == TFaultOp::Sync ? "Sync" : "Read";
  const char* kind = c.Kind == TFaultKind::ShortWrite ? "Short" : c.Kind == TFaultKind::NoSpace ? "NoSpace" : "IoError";
  return PointName(c.Point) + op + kind;
}

class LogStorageFaultTest : public LogDbTest, public ::testing::WithParamInterface<TFaultCase> {
 protected:
  std::string Table() const { return GetParam().Point == TPoint::UpgradeStep ? "Old" : "Demo"; }
  std::string File() const { return Path(Table() + ".log5"); }
  std::vector<std::string> Finished() const {
    return QueryRows(File(), "SELECT BuildTitle FROM \"" + Table() + ":KWBuildHistory\" WHERE EndTime IS NOT NULL ORDER BY LogID");
  }

  std::unique_ptr<TKWLogArchiveDBImpl> Open() {
    return std::make_unique<TKWLogArchiveDBImpl>(File(), false, nullptr, clock_.Function());
  }

  // A run with one action and a message; it ends only when asked.
  void StartRun(TKWLogArchiveDBImpl& log, const std::string& title) {
    log.Receiver_StartBuild(title, At(2024, 5, 1, 9), false, "", false, "tester");
    log.Receiver_StartActionList(kList, "", "Main", 1, 0, At(2024, 5, 1, 9));
    log.Receiver_StartAction({.ActionID = kAction,
                              .OriginalActionID = kAction,
                              .ActionListID = kList,
                              .ActionName = "Name",
                              .ActionType = "T",
                              .MessageText = "act",
                              .Instance = 1,
                              .ActionListInstance = 1,
                              .Status = bsRunning,
                              .DateTime = At(2024, 5, 1, 9)});
    log.Receiver_LogMessage(kAction, 1, title + " message", TStatusTag::Information, At(2024, 5, 1, 9));
  }
  void Commit(TKWLogArchiveDBImpl& log) {
    clock_.Advance(TKWLogArchiveDBImpl::kCommitInterval + std::chrono::milliseconds(1));
    log.CheckTransaction();
  }

  // What the log holds before the fault: one finished run and, for an open, one cut short.
  void WriteEarlierRuns() {
    if (GetParam().Point == TPoint::UpgradeStep) {
      ExecSql(File(), std::string(kVersion5Tables) + "INSERT INTO \"Old:KWAdmin\" VALUES ('Version', 5);" + kTwoRuns);
      return;
    }
    if (GetParam().Point == TPoint::CreatingTheLog) return;
    auto log = Open();
    StartRun(*log, "earlier");
    log->Receiver_EndBuild(true, At(2024, 5, 1, 9, 1), 25, false, "", -1);
    if (GetParam().Point == TPoint::OpeningTheLog) StartRun(*log, "cut short");
  }

  // The step of the run that meets the fault.
  void RunToTheFault(TFaultyVfs& vfs) {
    const TFaultCase& c = GetParam();
    std::unique_ptr<TKWLogArchiveDBImpl> log;
    // Closing never reports: what it meets is no fault of the step.
    struct Disarm {
      TFaultyVfs& vfs;
      ~Disarm() { vfs.Disarm(); }
    } disarm{vfs};
    if (c.Point == TPoint::CreatingTheLog || c.Point == TPoint::OpeningTheLog || c.Point == TPoint::UpgradeStep) {
      vfs.Arm(c.Op, c.Kind);
      log = Open();
      return;
    }
    log = Open();
    StartRun(*log, "faulted");
    if (c.Point == TPoint::PeriodicCommit) {
      Commit(*log);
      log->Receiver_LogMessage(kAction, 1, "more", TStatusTag::Information, At(2024, 5, 1, 9));
    }
    vfs.Arm(c.Op, c.Kind);
    if (c.Point == TPoint::RunEnd) log->Receiver_EndBuild(true, At(2024, 5, 1, 9, 1), 25, false, "", -1);
    else Commit(*log);
  }

  std::optional<TFaultyVfs> vfs_;
};

TEST_P(LogStorageFaultTest, TheLogStaysWholeAndTheFailureSaysWhatItWas) {
  const TFaultCase& c = GetParam();
  WriteEarlierRuns();
  std::vector<std::string> earlier;
  if (c.Point == TPoint::UpgradeStep) earlier = QueryRows(File(), "SELECT ItemName FROM Old WHERE LogType = 1 ORDER BY LogID");
  else if (c.Point != TPoint::CreatingTheLog) earlier = Finished();

  vfs_.emplace();
  std::exception_ptr failure;
  try {
    RunToTheFault(*vfs_);
  } catch (...) {
    failure = std::current_exception();
  }
  const bool fired = vfs_->Fired();
  vfs_.reset();
  ASSERT_TRUE(fired) << "the operation never happened at this point";
  if (c.Point == TPoint::OpeningTheLog && c.Kind != TFaultKind::IoError) {
    // A full disk met while closing the runs cut short leaves them for a later open: the log
    // opens as it would on a disk full before the run, whose first write then says so.
    EXPECT_FALSE(failure) << "a full disk refused the log on opening";
  } else {
    ASSERT_TRUE(failure) << "the failure went unreported";
    // Each says what the storage did; none is taken for a damaged file.
    try {
      std::rethrow_exception(failure);
    } catch (const ELogStorageRefused& error) {
      const std::string what =
          c.Kind == TFaultKind::ShortWrite ? "full" : ErrnoText(c.Kind == TFaultKind::NoSpace ? ENOSPC : EIO);
      EXPECT_NE(std::string(error.what()).find(what), std::string::npos) << error.what();
    } catch (const std::exception& error) {
      ADD_FAILURE() << "not reported as a failure of the storage: " << error.what();
    }
  }

  // A log whose making failed is not there at all, nor its temporary file; any other is whole.
  EXPECT_FALSE(std::filesystem::exists(File() + "-new"));
  if (c.Point != TPoint::CreatingTheLog || std::filesystem::exists(File())) {
    EXPECT_EQ(QueryRows(File(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }
  // It opens again (upgraded, for the old layout) with every run finished before the fault.
  ASSERT_NO_THROW(Open());
  std::vector<std::string> after = Finished();
  if (c.Point == TPoint::UpgradeStep) after = QueryRows(File(), "SELECT BuildTitle FROM \"Old:KWBuildHistory\" ORDER BY LogID");
  ASSERT_GE(after.size(), earlier.size());
  EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + std::ptrdiff_t(earlier.size())), earlier);
  // A run the fault cut short counts as failed.
  EXPECT_EQ(QueryRows(File(), "SELECT count(*) FROM \"" + Table() + ":KWBuildHistory\" WHERE EndTime IS NULL AND Result <> 0"),
            std::vector<std::string>{"0"});
}

// Every point writes, syncs and reads: commits copy the write-ahead file back into the log.
std::vector<TFaultCase> AllCases() {
  std::vector<TFaultCase> cases;
  for (TPoint point : {TPoint::CreatingTheLog, TPoint::OpeningTheLog, TPoint::FirstCommit, TPoint::PeriodicCommit,
                       TPoint::RunEnd, TPoint::UpgradeStep}) {
    for (TFaultKind kind : {TFaultKind::ShortWrite, TFaultKind::NoSpace, TFaultKind::IoError})
      cases.push_back({point, TFaultOp::Write, kind});
    for (TFaultKind kind : {TFaultKind::NoSpace, TFaultKind::IoError}) cases.push_back({point, TFaultOp::Sync, kind});
    cases.push_back({point, TFaultOp::Read, TFaultKind::IoError});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Points, LogStorageFaultTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return CaseName(info.param); });

// Through the archive: a device error while opening leaves the log where it is, with its runs,
// where a damaged file would be moved aside.
class LogArchiveStorageFaultTest : public LogDbTest {};

TEST_F(LogArchiveStorageFaultTest, ADeviceErrorOnOpeningMovesNoLogAside) {
  TCollectingErrorSink sink;
  {
    TKWLogArchive archive;
    ASSERT_TRUE(archive.Open(Path("Demo.log5"), false, {}));
    archive.Receiver_StartBuild("kept", 45000, false, "", false, "");
    archive.Receiver_EndBuild(true, 45001, false, "", -1);
    archive.Close();
    TFaultyVfs vfs;
    vfs.Arm(TFaultOp::Read, TFaultKind::IoError);
    EXPECT_FALSE(archive.Open(Path("Demo.log5"), false, {}));
    EXPECT_TRUE(vfs.Fired());
    EXPECT_NE(archive.GetErrorMessage().find(ErrnoText(EIO)), std::string::npos) << archive.GetErrorMessage();
  }
  EXPECT_FALSE(std::filesystem::exists(Path("Demo.1.log5")));
  for (const std::string& report : sink.Reports()) EXPECT_EQ(report.find("corrupt"), std::string::npos) << report;
  EXPECT_EQ(QueryRows(Path("Demo.log5"), "SELECT BuildTitle FROM \"Demo:KWBuildHistory\""), std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace quillon::testing
