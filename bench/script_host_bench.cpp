// The script host's costs per step: an event script through a pooled engine (borrow, open,
// run, release), a condition, a call from a script into a host object, and how soon an
// interrupt from another thread ends an endless script.
#include <benchmark/benchmark.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/action_script.h"
#include "core/actions/base_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/active_script_engine.h"
#include "core/scriptengines/engine/script_engine_helper.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/scripting/lent_script_engine.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

class TScriptBenchAction : public TKWAction {
  QUILLON_ACTION(TScriptBenchAction, TKWAction)

 public:
  void SendMessage(std::string, TStatusTag) override { ++messages; }
  int64_t messages = 0;

 protected:
  bool Execute() override { return true; }
};

QUILLON_IMPLEMENT_CLASS(TScriptBenchAction) {}

namespace {

// Echo counts; the call is what is measured.
class TBenchHost final : public TDispatchObject {
 public:
  TDispatchMemberKind GetMemberKind(DISPID id) override {
    return id == 1 ? TDispatchMemberKind::Method : TDispatchObject::GetMemberKind(id);
  }
  int64_t calls = 0;

 protected:
  DISPID GetIDOfName(std::string_view name) override { return name == "Echo" ? 1 : DISPID_UNKNOWN; }
  bool InvokeMethodOrGet(DISPID, TVariant&, const std::vector<TVariant>&) override {
    ++calls;
    return true;
  }
};

struct ScriptBenchSetup {
  ScriptBenchSetup() {
    TCoreIoC::ReleaseSingletons();
    RegisterVariablesScriptObjectTypes();
    RegisterScriptEngineProviderTypes();
    RegisterScriptEngineHelperTypes();
    RegScriptEngines();
    RegisterActionScriptTypes();
  }
};

std::shared_ptr<TScriptBenchAction> ActionWithOnTest(const std::string& language, const std::string& body) {
  static ScriptBenchSetup setup;
  auto action = std::make_shared<TScriptBenchAction>();
  auto script = action->AddScript("OnTest");
  script->SetScriptLanguage(language);
  script->SetScript(body);
  script->GetParams()->Add("Action", ptConst);
  script->GetParams()->Add("Count", ptVar);
  return action;
}

void RunOnTest(benchmark::State& state, const std::string& language, const std::string& body) {
  auto action = ActionWithOnTest(language, body);
  auto host = std::make_shared<TBenchHost>();
  for (auto _ : state) {
    action->GetScriptByName("OnTest")->GetParams()->GetParamByName("Count")->SetValue(TVariant(1));
    TLentScriptEngine engine(language);
    engine->SetAction(action);
    engine->AddItem("WScript", host, false);
    TVariant result;
    std::string errorText;
    benchmark::DoNotOptimize(engine->ExecuteScript("OnTest", result, {}, errorText));
    engine->SetAction(nullptr);
  }
}

void BM_JavaScriptOnTestPooled(benchmark::State& state) {
  RunOnTest(state, "JavaScript", "Count = Count + 1; WScript.Echo(\"n=\" + Count);");
}
BENCHMARK(BM_JavaScriptOnTestPooled);

void BM_VBScriptOnTestPooled(benchmark::State& state) {
  RunOnTest(state, "VBScript", "Count = Count + 1\nWScript.Echo \"n=\" & Count");
}
BENCHMARK(BM_VBScriptOnTestPooled);

void BM_JavaScriptEvaluate(benchmark::State& state) {
  static ScriptBenchSetup setup;
  for (auto _ : state) {
    TLentScriptEngine engine("JavaScript");
    benchmark::DoNotOptimize(engine->EvaluateScript("Condition", "1 + 1 == 2", "JavaScript"));
  }
}
BENCHMARK(BM_JavaScriptEvaluate);

// Per call: 10,000 calls from one script into a host method.
void BM_JavaScriptToNativeCall(benchmark::State& state) {
  constexpr int kCalls = 10000;
  auto action = ActionWithOnTest("JavaScript", "for (var i = 0; i < 10000; i++) WScript.Echo(i);");
  auto host = std::make_shared<TBenchHost>();
  TLentScriptEngine engine("JavaScript");
  for (auto _ : state) {
    engine->SetAction(action);
    engine->AddItem("WScript", host, false);
    TVariant result;
    std::string errorText;
    benchmark::DoNotOptimize(engine->ExecuteScript("OnTest", result, {}, errorText));
    engine->SetAction(nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_JavaScriptToNativeCall)->Unit(benchmark::kMillisecond);

// From the interrupt to the run's end (thread join excluded).
void BM_JavaScriptInterruptLatency(benchmark::State& state) {
  auto action = ActionWithOnTest("JavaScript", "while (true) {}");
  auto provider = TCoreScripting::Provider();
  for (auto _ : state) {
    auto engine = provider->GetEngine("JavaScript", false);
    engine->SetAction(action);
    auto run = std::async(std::launch::async, [&] {
      TVariant result;
      std::string errorText;
      engine->ExecuteScript("OnTest", result, {}, errorText);
      return std::chrono::steady_clock::now();
    });
    while (!engine->IsRunning()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    engine->InterruptScript();
    const auto end = run.get();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    engine->SetAction(nullptr);
    provider->ReleaseEngine(engine, true);
  }
}
BENCHMARK(BM_JavaScriptInterruptLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
}  // namespace quillon
