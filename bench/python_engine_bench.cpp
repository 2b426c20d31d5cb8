// The Python engine's costs: starting the interpreter with the first loan, an event script
// through a loan (each loan makes a new engine), a condition, a traced loop, how soon an
// interrupt ends an endless script, and whether memory stays flat over many loans.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "core/actions/action_script.h"
#include "core/actions/base_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/engine/script_engine_provider.h"
#include "core/scripting/engine/variables_collection.h"
#include "core/scripting/lent_script_engine.h"
#include "core/scripting/managed/python_script_engine.h"

namespace quillon {

class TPythonBenchAction : public TKWAction {
  QUILLON_ACTION(TPythonBenchAction, TKWAction)

 public:
  void SendMessage(const std::string&, TStatusTag) override { ++messages; }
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

// Run once per process: the interpreter starts with the first loan.
void BM_PythonFirstLoan(benchmark::State& state) {
  auto action = ActionWithOnTest("Count = Count + 1");
  for (auto _ : state) {
    if (!LoanOnTest(action)) state.SkipWithError("run failed");
  }
}
BENCHMARK(BM_PythonFirstLoan)->Iterations(1)->Unit(benchmark::kMillisecond);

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

// From InterruptScript to the end of ExecuteScript on the run thread.
void BM_PythonInterruptLatency(benchmark::State& state) {
  auto action = ActionWithOnTest("while True: pass");
  for (auto _ : state) {
    state.PauseTiming();
    TLentScriptEngine engine("Python");
    engine->SetAction(action);
    auto done = std::async(std::launch::async, [&] {
      TVariant result;
      std::string errorText;
      return engine->ExecuteScript("OnTest", result, {}, errorText);
    });
    while (!engine->IsRunning()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    state.ResumeTiming();
    engine->InterruptScript();
    const bool ok = done.get();
    state.PauseTiming();
    if (ok) state.SkipWithError("not interrupted");
    engine->SetAction(nullptr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PythonInterruptLatency)->Unit(benchmark::kMicrosecond)->Iterations(50);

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
