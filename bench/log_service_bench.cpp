// The log service: 100,000 messages posted on an instance's action channel are committed to
// its log within 1.5 s; a run of 10,000 actions and 200,000 messages exports as text or XML
// within 2 s and 50 MB, and as a flat HTML page within 5 s.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "core/base/string_list.h"
#include "core/contracts/application_instance_interface.h"
#include "core/logging/log_archive.h"
#include "core/logging/log_archive_db.h"
#include "core/logging/log_receiver.h"
#include "core/logging/log_transformer.h"
#include "core/messaging/message_interfaces.h"
#include "core/messaging/message_records.h"
#include "core/stepping/application.h"
#include "core/stepping/engine_startup.h"

namespace {

using namespace quillon;

constexpr const char* kServiceList = "{0E000000-0000-0000-0000-00000000000E}";
constexpr int kActions = 10000;
constexpr int kMessagesPerAction = 20;

std::string ServiceActionID(int n) {
  std::string digits = std::to_string(n);
  return "{0E000000-0000-0000-0000-" + std::string(12 - digits.size(), '0') + digits + "}";
}

long PeakKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Posts a run of 100,000 messages on a new project's channel and waits until the receiver has
// written the run's end, committed.
void BM_CommitPostedMessages(benchmark::State& state) {
  InitCore();
  const std::string action = ServiceActionID(1);
  for (auto _ : state) {
    state.PauseTiming();
    auto instance = NewApplicationInstance(true);
    instance->NewProject();  // a temporary log, with its receiver
    auto channel = instance->GetActionMessageChannel();
    state.ResumeTiming();
    channel->GetQueue().PostMessage(TCoreBuildStartMessage("bench.tqp5", "", "bench", false, false));
    channel->GetQueue().PostMessage(TCoreActionListStartMessage(kServiceList, kServiceList, 1, "Main", "", 0, false));
    channel->GetQueue().PostMessage(TCoreActionStartMessage(action, 1, 0, "TBench", "Bench", "", "Bench", action,
                                                            bsRunning, false, "", 0, kServiceList, kServiceList, 1, false, false));
    for (int i = 0; i < 100000; ++i) {
      channel->GetQueue().PostMessage(TCoreActionStatusMessage(action, 1, "TBench", kServiceList, kServiceList, 1,
                                                               TStatusTag::Information,
                                                               "Compiling unit " + std::to_string(i), false, false));
    }
    channel->GetQueue().PostMessage(TCoreActionEndMessage(action, 1, "", action, bsCompleted, true, msNone, "", 0,
                                                          kServiceList, kServiceList, 1, false));
    channel->GetQueue().PostMessage(TCoreActionListEndMessage(kServiceList, kServiceList, 1, "Main", false, true));
    channel->GetQueue().PostMessage(TCoreBuildEndMessage("", 0, true, false));
    // The build end has been written once the receiver's run is over: its commit is the last.
    auto receiver = std::dynamic_pointer_cast<TKWLogReceiver>(instance->GetLogReceiver());
    if (!receiver || !receiver->WaitForRunsEnded(1, std::chrono::seconds(60))) {
      state.SkipWithError("the run was not written");
      break;
    }
    instance->GetLogFile()->WaitForBuildFinish();
    state.PauseTiming();
    const int messages = instance->GetLogFile()->GetLatestBuildHistoryItem() ? 1 : 0;
    instance->CloseProject();
    state.ResumeTiming();
    if (messages != 1) state.SkipWithError("no run in the log");
  }
}
BENCHMARK(BM_CommitPostedMessages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One log holding a run of 10,000 actions of 20 messages each, written once. With
// QUILLON_BENCH_LOG naming a log file, it is written there once and read by later runs of the
// program, so an export's peak memory can be measured in a process that never wrote it.
struct TBigRun {
  BenchFolder Folder;
  std::string File;
  std::string BuildID;
  TBigRun() {
    const char* kept = ::getenv("QUILLON_BENCH_LOG");
    File = kept ? kept : Folder / "Big.log5";
    if (kept && std::filesystem::exists(File)) {
      TKWLogArchiveDBImpl log(File, true, nullptr);
      BuildID = log.GetLatestBuildHistoryItem()->GetBuildID();
      return;
    }
    auto log = std::make_unique<TKWLogArchiveDBImpl>(File, false, nullptr);
    log->Receiver_StartBuild("bench", 45000, false, "", false, "");
    log->Receiver_StartActionList(kServiceList, "", "Main", 1, 0, 45000);
    for (int a = 0; a < kActions; ++a) {
      const std::string id = ServiceActionID(a);
      log->Receiver_StartAction({.ActionID = id,
                                 .OriginalActionID = id,
                                 .ActionListID = kServiceList,
                                 .ActionName = "Name",
                                 .ActionType = "TBench",
                                 .MessageText = "Action " + std::to_string(a),
                                 .Instance = 1,
                                 .ActionListInstance = 1,
                                 .Status = bsRunning,
                                 .DateTime = 45000 + a / 86400.0});
      for (int m = 0; m < kMessagesPerAction; ++m) {
        log->Receiver_LogMessage(id, 1, "Compiling unit " + std::to_string(m) + " of action " + std::to_string(a),
                                 TStatusTag::Information, 45000);
      }
      log->Receiver_EndAction(id, kServiceList, 1, 1, true, bsCompleted, 45000 + (a + 1) / 86400.0, false);
    }
    log->Receiver_EndActionList(kServiceList, 1, 45001, true);
    log->Receiver_EndBuild(true, 45001, 25, false, "", -1);
    BuildID = log->GetLatestBuildHistoryItem()->GetBuildID();
  }
};

TBigRun& BigRun() {
  static TBigRun run;
  return run;
}

const TKWLogExportOptions kOptions{eoIncludeXMLRoot, eoIncludeActionOutput, eoIncludeActionStartTime,
                                   eoIncludeActionEndTime, eoIncludeActionRunTime, eoIncludeActionType};

void Export(benchmark::State& state, TExportFormat format) {
  TBigRun& run = BigRun();
  TKWLogArchive archive;
  if (!archive.Open(run.File, true, {})) {
    state.SkipWithError("the log did not open");
    return;
  }
  const long before = PeakKiB();
  for (auto _ : state) {
    std::string output = run.Folder / (format == efText ? "big.txt" : "big.xml");
    archive.ExportBuildLog(format, run.BuildID, "", "/bench/Big.tqp5", output, kOptions);
  }
  state.counters["peak_growth_MiB"] = double(PeakKiB() - before) / 1024.0;
  state.counters["process_peak_MiB"] = double(PeakKiB()) / 1024.0;
  state.counters["file_MiB"] =
      double(std::filesystem::file_size(run.Folder / (format == efText ? "big.txt" : "big.xml"))) / (1024.0 * 1024.0);
}

void BM_ExportText(benchmark::State& state) { Export(state, efText); }
void BM_ExportXML(benchmark::State& state) { Export(state, efXML); }
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportXML)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The XML export and its flat page, as an HTML export makes them.
void BM_ExportHTMLFlat(benchmark::State& state) {
  TBigRun& run = BigRun();
  TKWLogArchive archive;
  if (!archive.Open(run.File, true, {})) {
    state.SkipWithError("the log did not open");
    return;
  }
  const std::string sheet = std::string(QUILLON_SOURCE_DIR) + "/apps/quillon/Stylesheets/ConvertLogToHTML.xsl";
  TKWLogTransformer transformer(nullptr);
  for (auto _ : state) {
    std::string xml = run.Folder / "page.xml";
    archive.ExportBuildLog(efXML, run.BuildID, "", "/bench/Big.tqp5", xml, kOptions);
    transformer.Transform(nullptr, run.Folder / "page.html", sheet, TStringList(), kOptions,
                          TLogExportHtmlTheme::Light, TLogExportHTMLStyle::Flat, efHTML, xml);
  }
  state.counters["page_MiB"] = double(std::filesystem::file_size(run.Folder / "page.html")) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportHTMLFlat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
