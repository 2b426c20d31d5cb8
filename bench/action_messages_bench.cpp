// Output lines a second through an action's message pipeline: error accounting, two regular
// expression monitors, no OnStatusMessage script, a run context that only counts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/base_action.h"
#include "core/actions/output_monitor.h"
#include "core/base/reflection/class_builder.h"

#include "../tests/core/actions/fake_action_context.h"

namespace quillon {

class TMessageBenchAction : public TKWAction {
  QUILLON_ACTION(TMessageBenchAction, TKWAction)

 protected:
  bool Execute() override { return true; }
};

QUILLON_IMPLEMENT_CLASS(TMessageBenchAction) {}

namespace {

// What a runner's context costs at least: the call, nothing recorded.
class TCountingContext : public TFakeActionContext {
 public:
  int64_t messages = 0;
  void SendMessage(ActionRef, std::string, TStatusTag) override { ++messages; }
};

std::shared_ptr<IKWActionOutputMonitor> RegexMonitor(const std::string& pattern, TMonitorBehaviour behaviour) {
  auto monitor = std::make_shared<TKWActionOutputMonitor>();
  monitor->SetMatchMode(mmRegex);
  monitor->SetBehaviour(behaviour);
  monitor->SetMatchString(pattern);
  return monitor;
}

// Compiler-like output: most lines match neither pattern, some match one.
std::vector<std::string> OutputLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 64; ++i) {
    std::string line = "src/module" + std::to_string(i) + "/unit.cpp:" + std::to_string(100 + i) + ":12: ";
    if (i % 16 == 0) {
      line += "error: expected ';' before '}' token";
    } else if (i % 8 == 0) {
      line += "warning: unused variable 'count' [-Wunused-variable]";
    } else {
      line += "note: compiling translation unit with optimisation level 2 and debug info";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// state.range(0): the number of regular-expression monitors (0 or 2).
void BM_OutputLinesThroughRegexMonitors(benchmark::State& state) {
  auto context = std::make_shared<TCountingContext>();
  auto action = std::make_shared<TMessageBenchAction>();
  if (state.range(0) == 2) {
    action->AddOutputMonitor(RegexMonitor(R"(\berror\b:\s)", mbFailIfFound));
    action->AddOutputMonitor(RegexMonitor(R"(warning: .*\[-W[a-z-]+\])", mbMatchCountToVariable));
  }
  action->StartAction(context);
  const std::vector<std::string> lines = OutputLines();
  size_t next = 0;
  for (auto _ : state) {
    action->SendMessage(lines[next], TStatusTag::Information);
    next = (next + 1) % lines.size();
  }
  action->EndAction(true);
  state.SetItemsProcessed(state.iterations());
  state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  if (context->messages != int64_t(state.iterations())) state.SkipWithError("messages were lost");
}
BENCHMARK(BM_OutputLinesThroughRegexMonitors)->Arg(0)->Arg(2);

}  // namespace
}  // namespace quillon
