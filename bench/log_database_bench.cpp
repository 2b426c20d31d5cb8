// The run-log database: 100,000 messages committed within 1 s (and within twice the time of
// bare prepared inserts of the same rows in one transaction), 10,000 action start/end pairs
// within 0.3 s, 10,000 actions as a run writes them (start, two lines, end), trimming a run of
// 100,000 messages within 1 s, and a "message:" search over 1,000,000 messages within 1.5 s.
// Two more measure what a run of 10,000 actions costs after its last step: its end (the final
// commit, the checkpoint that folds the write-ahead file into the log, the close) and, once the
// log keeps as many runs as it may, trimming the oldest such run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "core/logging/log_archive_db.h"

namespace {

using quillon::TKWLogArchiveDBImpl;

constexpr const char* kList = "{0E000000-0000-0000-0000-00000000000E}";
constexpr const char* kAction = "{0E000000-0000-0000-0000-0000000000A1}";

std::string ActionID(int n) {
  std::string digits = std::to_string(n);
  return "{0E000000-0000-0000-0000-" + std::string(12 - digits.size(), '0') + digits + "}";
}

// An action of the list starts, as the run thread reports it.
void StartAction(TKWLogArchiveDBImpl& log, const std::string& id, const char* name = "Name",
                 const char* type = "T", const char* text = "act") {
  log.Receiver_StartAction({.ActionID = id,
                            .OriginalActionID = id,
                            .ActionListID = kList,
                            .ActionName = name,
                            .ActionType = type,
                            .MessageText = text,
                            .Instance = 1,
                            .ActionListInstance = 1,
                            .Status = quillon::bsRunning,
                            .DateTime = 45000});
}

// A fresh log with a run, its list and one action started.
std::unique_ptr<TKWLogArchiveDBImpl> StartedRun(const std::string& file) {
  std::filesystem::remove(file);
  auto log = std::make_unique<TKWLogArchiveDBImpl>(file, false, nullptr);
  log->Receiver_StartBuild("bench", 45000, false, "", false, "");
  log->Receiver_StartActionList(kList, "", "Main", 1, 0, 45000);
  StartAction(*log, kAction);
  return log;
}

std::string MessageText(int i) { return "Compiling unit " + std::to_string(i) + " of the project: done"; }

void BM_LogMessages(benchmark::State& state) {
  BenchFolder folder;
  for (auto _ : state) {
    state.PauseTiming();
    auto log = StartedRun(folder / "Messages.log5");
    state.ResumeTiming();
    for (int i = 0; i < 100000; ++i) {
      log->Receiver_LogMessage(kAction, 1, MessageText(i), quillon::TStatusTag::Information, 45000);
    }
    log->Receiver_CommitLog();
    state.PauseTiming();
    log.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LogMessages)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same rows through one prepared statement in one transaction, on the same kind of file.
void BM_BarePreparedInserts(benchmark::State& state) {
  BenchFolder folder;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string file = folder / "Bare.log5";
    StartedRun(file).reset();
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     " PRAGMA wal_autocheckpoint=0",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"Bare:KWMessages\" (ParentID, Message, Tag) VALUES (?, ?, ?)", -1, &insert,
                       nullptr);
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < 100000; ++i) {
      const std::string text = MessageText(i);
      sqlite3_bind_int64(insert, 1, 3);
      sqlite3_bind_text(insert, 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 3, 0);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BarePreparedInserts)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ActionStartEndPairs(benchmark::State& state) {
  BenchFolder folder;
  for (auto _ : state) {
    state.PauseTiming();
    auto log = StartedRun(folder / "Actions.log5");
    state.ResumeTiming();
    for (int i = 0; i < 10000; ++i) {
      const std::string id = ActionID(i);
      StartAction(*log, id);
      log->Receiver_EndAction(id, kList, 1, 1, true, quillon::bsCompleted, 45000, false);
    }
    log->Receiver_CommitLog();
    state.PauseTiming();
    log.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ActionStartEndPairs)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a run of 10,000 Set Variable actions hands the log: each action starts, says two lines
// and ends.
void WriteActionsWithTwoMessages(TKWLogArchiveDBImpl& log) {
  for (int i = 0; i < 10000; ++i) {
    const std::string id = ActionID(i);
    StartAction(log, id, "Set Variable", "TSetVariableAction", "Set Variable v to [ build/part.o ]");
    log.Receiver_LogMessage(id, 1, MessageText(i), quillon::TStatusTag::Information, 45000);
    log.Receiver_LogMessage(id, 1, "Success", quillon::TStatusTag::Success, 45000);
    log.Receiver_EndAction(id, kList, 1, 1, true, quillon::bsCompleted, 45000, false);
  }
}

void BM_ActionsWithTwoMessages(benchmark::State& state) {
  BenchFolder folder;
  for (auto _ : state) {
    state.PauseTiming();
    auto log = StartedRun(folder / "Said.log5");
    state.ResumeTiming();
    WriteActionsWithTwoMessages(*log);
    log->Receiver_CommitLog();
    state.PauseTiming();
    log.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ActionsWithTwoMessages)->Unit(benchmark::kMillisecond)->Iterations(5);

// The part of a run the runner waits for after its last step: the run's rows are still in one
// open transaction, as a run shorter than the commit interval leaves them. Wall time: the syncs
// wait on the storage.
void BM_EndOfRunOf10000Actions(benchmark::State& state) {
  BenchFolder folder;
  for (auto _ : state) {
    state.PauseTiming();
    auto log = StartedRun(folder / "Ended.log5");
    WriteActionsWithTwoMessages(*log);
    state.ResumeTiming();
    log->Receiver_EndBuild(true, 45001, 25, false, "", -1);
    log.reset();
  }
}
BENCHMARK(BM_EndOfRunOf10000Actions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Once the log holds as many runs as it keeps, every run's end removes the oldest: times that
// removal alone, of a run that write put into the log.
template <class Write>
void TimeTrimOfOneRun(benchmark::State& state, const std::string& file, Write write) {
  for (auto _ : state) {
    state.PauseTiming();
    auto log = StartedRun(file);
    write(*log);
    log->Receiver_EndBuild(true, 45001, 1000, false, "", -1);
    state.ResumeTiming();
    log->CheckMaximumBuilds(0);
    state.PauseTiming();
    log.reset();
    state.ResumeTiming();
  }
}

void BM_TrimRunOf10000Actions(benchmark::State& state) {
  BenchFolder folder;
  TimeTrimOfOneRun(state, folder / "Trim10000.log5", WriteActionsWithTwoMessages);
}
BENCHMARK(BM_TrimRunOf10000Actions)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TrimRunOf100000Messages(benchmark::State& state) {
  BenchFolder folder;
  TimeTrimOfOneRun(state, folder / "Trim.log5", [](TKWLogArchiveDBImpl& log) {
    for (int i = 0; i < 100000; ++i) {
      log.Receiver_LogMessage(kAction, 1, MessageText(i), quillon::TStatusTag::Information, 45000);
    }
  });
}
BENCHMARK(BM_TrimRunOf100000Messages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MessageSearchOver1000000(benchmark::State& state) {
  BenchFolder folder;
  auto log = StartedRun(folder / "Search.log5");
  // 1,000 actions of 1,000 messages; one message in a thousand holds the searched word.
  for (int a = 0; a < 1000; ++a) {
    const std::string id = ActionID(a);
    StartAction(*log, id);
    for (int m = 0; m < 1000; ++m) {
      const std::string text = m == 500 ? "Linking Needle.so: échec" : MessageText(m);
      log->Receiver_LogMessage(id, 1, text, quillon::TStatusTag::Information, 45000);
    }
    log->Receiver_EndAction(id, kList, 1, 1, true, quillon::bsCompleted, 45000, false);
  }
  log->Receiver_EndBuild(true, 45001, 1000, false, "", -1);
  const auto run = log->GetLatestBuildHistoryItem();
  auto items = std::dynamic_pointer_cast<quillon::IKWBuildHistoryItemPrivate>(run);
  for (auto _ : state) {
    const auto found = items->FindActionsWithDescription("message:NEEDLE");
    if (!found || found->GetCount() != 1000) state.SkipWithError("the search missed");
  }
}
BENCHMARK(BM_MessageSearchOver1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
