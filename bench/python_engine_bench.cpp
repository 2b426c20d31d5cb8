// The Python engine's costs: starting the interpreter with the first loan, an event script
// through a loan (each loan makes a new engine), a condition, a traced loop, how soon an
// interrupt ends an endless script, and whether memory stays flat over many loans.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/actions/action_script.h"
#include "core/actions/base_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scriptengines/managed/python_script_engine.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/lent_script_engine.h"

namespace quillon {

class TPythonBenchAction : public TKWAction {
  QUILLON_ACTION(TPythonBenchAction, TKWAction)

 public:
  void SendMessage(std::string, TStatusTag) override { ++messages; }
  int64_t messages = 0;

 protected:
  bool Execute() override { return true; }
};

QUILLON_IMPLEMENT_CLASS(TPythonBenchAction) {}

namespace {

struct PythonBenchSetup {
  PythonBenchSetup() {
    TCoreIoC::ReleaseSingletons();
    RegisterCoreScriptingService();
    RegisterVariablesScriptObjectTypes();
    RegisterScriptEngineProviderTypes();
    RegisterManagedScriptEngines();
    RegisterActionScriptTypes();
  }
};

std::shared_ptr<TPythonBenchAction> ActionWithOnTest(const std::string& body) {
  static PythonBenchSetup setup;
  auto action = std::make_shared<TPythonBenchAction>();
  auto script = action->AddScript("OnTest");
  script->SetScriptLanguage("Python");
  script->SetScript(body);
  script->GetParams()->Add("Action", ptConst);
  script->GetParams()->Add("Count", ptVar)->SetValue(TVariant(1));
  return action;
}

bool LoanOnTest(const std::shared_ptr<TPythonBenchAction>& action) {
  TLentScriptEngine engine("Python");
  engine->SetAction(action);
  TVariant result;
  std::string errorText;
  const bool ok = engine->ExecuteScript("OnTest", result, {}, errorText);
  engine->SetAction(nullptr);
  return ok;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

constexpr const char* kFirstLoanChild = "--first-loan-child";

// The non-empty .pth files of the interpreter's site folders: each is run, and may import, at
// start.
constexpr const char* kCountPthFiles =
    "import os, site\n"
    "folders = {os.path.realpath(f) for f in site.getsitepackages() if os.path.isdir(f)}\n"
    "Count = sum(1 for f in folders for n in os.listdir(f)\n"
    "            if n.endswith('.pth') and os.path.getsize(os.path.join(f, n)) > 0)";

// The child's part of BM_PythonFirstLoan: one loan in a process that never had one, timed in two
// parts (making the engine: loading the host library and libpython, starting the interpreter;
// then the first run), then, untimed, the number of .pth files that start read. Written as three
// doubles to the descriptor.
int RunFirstLoanChild(int descriptor) {
  auto action = ActionWithOnTest("Count = Count + 1");
  double figures[3] = {-1, -1, -1};
  const auto start = std::chrono::steady_clock::now();
  {
    TLentScriptEngine engine("Python");
    figures[0] = MillisecondsSince(start);
    engine->SetAction(action);
    TVariant result;
    std::string errorText;
    const bool ok = engine->ExecuteScript("OnTest", result, {}, errorText);
    engine->SetAction(nullptr);
    figures[1] = ok ? MillisecondsSince(start) - figures[0] : -1;
  }
  auto counting = ActionWithOnTest(kCountPthFiles);
  if (LoanOnTest(counting)) {
    figures[2] = counting->GetScriptByName("OnTest")->GetParams()->GetParamByName("Count")->GetValue().ToDouble();
  }
  const bool written = ::write(descriptor, figures, sizeof figures) == sizeof figures;
  return written && figures[1] >= 0 ? 0 : 1;
}

// The first loan of a process (interpreter start included), in a fresh process per repetition:
// this program started again with kFirstLoanChild, so that nothing of this process (a running
// interpreter, pages shared after a fork) helps or hinders it. The program's own start is not
// timed, as a program runs already when its first Python script comes. The counter pth_files
// tells how many .pth files with content the machine's site folders gave the start to run.
void BM_PythonFirstLoan(benchmark::State& state) {
  double makeMs = 0;
  double runMs = 0;
  double pthFiles = 0;
  for (auto _ : state) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const std::string descriptor = std::to_string(pipeEnds[1]);
    char program[] = "/proc/self/exe";
    char* argv[] = {program, const_cast<char*>(kFirstLoanChild), const_cast<char*>(descriptor.c_str()), nullptr};
    pid_t child = 0;
    const bool spawned = ::posix_spawn(&child, program, nullptr, nullptr, argv, environ) == 0;
    ::close(pipeEnds[1]);
    double figures[3] = {-1, -1, -1};
    const bool read = spawned && ::read(pipeEnds[0], figures, sizeof figures) == sizeof figures;
    ::close(pipeEnds[0]);
    int status = 0;
    if (spawned) ::waitpid(child, &status, 0);
    if (!read || figures[1] < 0) {
      state.SkipWithError("the first loan failed in the child process");
      break;
    }
    makeMs += figures[0];
    runMs += figures[1];
    pthFiles = figures[2];
    state.SetIterationTime((figures[0] + figures[1]) / 1000.0);
  }
  const double iterations = static_cast<double>(state.iterations());
  if (iterations > 0) {
    state.counters["make_engine_ms"] = makeMs / iterations;
    state.counters["first_run_ms"] = runMs / iterations;
    state.counters["pth_files"] = pthFiles;
  }
}
BENCHMARK(BM_PythonFirstLoan)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_PythonOnTestLoan(benchmark::State& state) {
  auto action = ActionWithOnTest("Count = Count + 1\nprint(\"n=%d\" % Count)");
  for (auto _ : state) {
    if (!LoanOnTest(action)) state.SkipWithError("run failed");
  }
}
BENCHMARK(BM_PythonOnTestLoan)->Unit(benchmark::kMicrosecond);

void BM_PythonEvaluate(benchmark::State& state) {
  auto action = ActionWithOnTest("");
  action->AddScript("Condition")->SetScript("1 == 1");
  TLentScriptEngine engine("Python");
  engine->SetAction(action);
  for (auto _ : state) {
    if (!engine->Evaluate("Condition")) state.SkipWithError("wrong answer");
  }
  engine->SetAction(nullptr);
}
BENCHMARK(BM_PythonEvaluate)->Unit(benchmark::kMicrosecond);

// The run of a 100-iteration loop with the interrupt tracer in place, on a lent engine.
void BM_PythonTracedLoop(benchmark::State& state) {
  auto action = ActionWithOnTest("total = 0\nfor i in range(100):\n    total = total + i\nCount = total");
  TLentScriptEngine engine("Python");
  engine->SetAction(action);
  for (auto _ : state) {
    TVariant result;
    std::string errorText;
    if (!engine->ExecuteScript("OnTest", result, {}, errorText)) state.SkipWithError("run failed");
  }
  engine->SetAction(nullptr);
}
BENCHMARK(BM_PythonTracedLoop)->Unit(benchmark::kMicrosecond);

// From InterruptScript on this thread to the moment ExecuteScript returns on the run thread
// (how soon this thread then wakes is not the engine's latency). Wall time, by steady clock.
void BM_PythonInterruptLatency(benchmark::State& state) {
  auto action = ActionWithOnTest("while True: pass");
  std::vector<double> latencies;
  for (auto _ : state) {
    TLentScriptEngine engine("Python");
    engine->SetAction(action);
    auto ended = std::async(std::launch::async, [&] {
      TVariant result;
      std::string errorText;
      const bool ok = engine->ExecuteScript("OnTest", result, {}, errorText);
      return std::make_pair(ok, std::chrono::steady_clock::now());
    });
    while (!engine->IsRunning()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto interrupted = std::chrono::steady_clock::now();
    engine->InterruptScript();
    const auto [ok, end] = ended.get();
    if (ok) state.SkipWithError("not interrupted");
    latencies.push_back(std::chrono::duration<double>(end - interrupted).count());
    state.SetIterationTime(latencies.back());
    engine->SetAction(nullptr);
  }
  // The iterations' median and 90th percentile, beside the mean the time column shows.
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_us"] = latencies[latencies.size() / 2] * 1e6;
  state.counters["p90_us"] = latencies[latencies.size() * 9 / 10] * 1e6;
}
BENCHMARK(BM_PythonInterruptLatency)
    ->UseManualTime()
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
    std::getline(status, key);
  }
  return 0;
}

// Resident memory after 1,000 loans and after 10,000: the difference is what the loans keep.
void BM_PythonLoanMemory(benchmark::State& state) {
  auto action = ActionWithOnTest("Count = Count + 1\nimport json\nprint(json.dumps({'n': Count}))");
  double after1000 = 0;
  double after10000 = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      if (!LoanOnTest(action)) state.SkipWithError("run failed");
      if (i == 999) after1000 = ResidentMiB();
    }
    after10000 = ResidentMiB();
  }
  state.counters["rss_after_1000_MiB"] = after1000;
  state.counters["rss_after_10000_MiB"] = after10000;
  state.counters["growth_MiB"] = after10000 - after1000;
}
BENCHMARK(BM_PythonLoanMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == quillon::kFirstLoanChild) {
    return quillon::RunFirstLoanChild(std::stoi(argv[2]));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
