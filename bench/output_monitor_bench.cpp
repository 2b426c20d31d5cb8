// Output lines of a running program through two regular-expression monitors, as an action's
// message pipeline hands them over: one looks for failures, one collects version numbers.
// The target is 50,000 lines a second or more; items_per_second is lines a second.
#include "core/actions/output_monitor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using quillon::TKWActionOutputMonitor;
using quillon::TStatusTag;

// Typical compiler output: mostly plain progress lines, some with a version, a few warnings.
std::vector<std::string> MakeLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) {
    std::string line = "[" + std::to_string(i) + "/1000] Building CXX object src/core/module_" +
                       std::to_string(i % 97) + "/source_file_" + std::to_string(i) + ".cpp.o";
    if (i % 10 == 3) line += " (tool version 12." + std::to_string(i % 7) + ".1)";
    if (i % 50 == 7) line = "src/core/module_" + std::to_string(i) + ".cpp:12:5: warning: unused variable 'x'";
    lines.push_back(std::move(line));
  }
  return lines;
}

std::shared_ptr<TKWActionOutputMonitor> MakeMonitor(const char* pattern, quillon::TMonitorBehaviour behaviour) {
  auto monitor = std::make_shared<TKWActionOutputMonitor>();
  monitor->SetMatchMode(quillon::mmRegex);
  monitor->SetMatchString(pattern);
  monitor->SetBehaviour(behaviour);
  monitor->SetVariableName("Versions");
  return monitor;
}

void BM_TwoRegexMonitorsPerLine(benchmark::State& state) {
  const std::vector<std::string> lines = MakeLines();
  const auto failures = MakeMonitor("\\b(error|fatal)\\b:", quillon::mbFailIfFound);
  const auto versions = MakeMonitor("version (\\d+\\.\\d+\\.\\d+)", quillon::mbAllMatchesToVariable);
  // The action's own expansion; a match string without references expands to itself.
  const quillon::TMonitorExpandExpressionProc expand = [](const std::string& text, bool) { return text; };
  // Neither behaviour logs or terminates through the action, so none is needed.
  const std::shared_ptr<quillon::IKWAction> noAction;
  std::size_t index = 0;
  for (auto _ : state) {
    std::string message = lines[index];
    index = (index + 1) % lines.size();
    bool suppress = false;
    TStatusTag tag = TStatusTag::Information;
    failures->MonitorOutput(noAction, message, suppress, tag, expand);
    versions->MonitorOutput(noAction, message, suppress, tag, expand);
    benchmark::DoNotOptimize(message.data());
    benchmark::DoNotOptimize(tag);
    if (index == 0) {
      // Keeps the collected text at the size of one attempt's output.
      failures->Reset();
      versions->Reset();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_TwoRegexMonitorsPerLine);

}  // namespace
