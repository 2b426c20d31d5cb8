// The command-line runner end to end, in-process: a generated project of Set Variable actions,
// action i setting its own variable v{i} to "%base%/part{i}.o" (so the project holds as many
// variables as actions), is loaded and run with the log off ("-log:") or on, and the output
// discarded. The counter gives the time per action, which should stay flat with the size. The
// 10,000-action run with the run log on costs at most 1.5 times the run with it off.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "set_variable_project.h"
#include "core/actions/variables/set_variable_action.h"
#include "core/contracts/target_interface.h"
#include "core/messaging/messaging_control.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_writer.h"
#include "core/project/project.h"
#include "core/stepping/engine_startup.h"
#include "core/variables/variable_interfaces.h"
#include "quillon/runner_app.h"

namespace quillon {
namespace {

using bench::SetVariableProject;

// Counts the messaging gate's closings by watching it while the runs go on (a sample every
// 100 us: a closing shorter than that may go uncounted).
class TGateWatch {
 public:
  TGateWatch()
      : thread_([this] {
          bool wasOpen = true;
          while (!stop_.load()) {
            const bool open = TMessagingControl::Global()->IsGateOpen();
            if (wasOpen && !open) closings_.fetch_add(1);
            wasOpen = open;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
          }
        }) {}
  ~TGateWatch() {
    stop_ = true;
    thread_.join();
  }
  int Closings() const { return closings_.load(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> closings_{0};
  std::thread thread_;
};

// Argument 1: the run log on (1) or off (0); with it on, a run ends once its log is committed.
void BM_RunSetVariableProject(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool runLog = state.range(1) != 0;
  const std::string file = SetVariableProject(count);
  if (file.empty()) {
    state.SkipWithError("the project could not be written");
    return;
  }
  std::ostream discard(nullptr);
  TGateWatch gate;
  for (auto _ : state) {
    TRunnerApp app(discard, discard);
    const std::vector<std::string> arguments =
        runLog ? std::vector<std::string>{"-packages:", file} : std::vector<std::string>{"-packages:", "-log:", file};
    if (app.Main(arguments) != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.counters["per_action"] = benchmark::Counter(static_cast<double>(count),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
  state.counters["gate_closings"] = gate.Closings();
}
BENCHMARK(BM_RunSetVariableProject)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"actions", "log"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace quillon
