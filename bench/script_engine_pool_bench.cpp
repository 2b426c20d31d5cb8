// Cost of one pooled loan of a script engine: borrow from the provider's idle list, bind,
// unbind, reset and pool again (the path every action step and breakpoint takes).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/script_engine_base.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scriptengines/engine/variables_collection.h"
#include "core/scripting/lent_script_engine.h"

namespace {

using namespace quillon;

class TBenchEngine : public TKWScriptEngine {
 public:
  using TKWScriptEngine::TKWScriptEngine;
  static std::string EngineLanguage() { return "BenchScript"; }
  static bool CanBeCached() { return true; }
  static std::string GetScriptFooter() { return ""; }
  static std::string GetScriptFunctionFooter() { return ""; }
  static std::string GetScriptHeader(const std::string&, const std::shared_ptr<IKWActionScriptParams>&, bool) {
    return "";
  }
  static std::string GetActionDefScriptProcHeader(const std::string&, const std::string&, const TStringList&) {
    return "";
  }
  static std::string GetActionDefScriptFunctionHeader(const std::string&, const std::string&, const TStringList&) {
    return "";
  }
  static std::string GetCommentToken() { return "//"; }

  bool IsRunning() override { return false; }
  bool Evaluate(const std::string&) override { return true; }
  bool EvaluateScript(const std::string&, const std::string&, const std::string&) override { return true; }
  bool ExecuteScript(const std::string&, TVariant&, const std::string&, std::string&) override { return true; }
  bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>&, TVariant&, bool, const std::string&,
                     const std::string&) override {
    return true;
  }
  bool CheckScriptSyntax(const std::string&, int32_t&, int32_t&, std::string&, bool) override { return true; }
  void InterruptScript() override {}
  void EngineReleased() override {}
  void EngineAllocated() override {}
  void AddItem(const std::string&, const std::shared_ptr<IDispatch>&, bool) override {}
};

void BM_PooledBorrowAndRelease(benchmark::State& state) {
  TCoreIoC::ReleaseSingletons();
  RegisterVariablesScriptObjectTypes();
  auto provider = std::make_shared<TKWScriptEngineProvider>();
  provider->RegisterEngineClass(ScriptEngineClassOf<TBenchEngine>());
  provider->ReleaseEngine(provider->GetEngine("BenchScript", false), true);
  for (auto _ : state) {
    TLentScriptEngine engine(provider, "benchscript");
    benchmark::DoNotOptimize(engine.Get());
  }
  TCoreIoC::ReleaseSingletons();
}
BENCHMARK(BM_PooledBorrowAndRelease);

}  // namespace
