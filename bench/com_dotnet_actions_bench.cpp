// Cost of the COM and .NET kinds of package-defined actions: making a COM-kind object through
// the class registry and calling its Execute once (target: under 5 us), a .NET-kind standard
// action's run on the fake managed runtime whose object does nothing (target: under 20 us
// beyond the object's work), and a live-capturing program action handed 100,000 lines
// (target: under 1 s), for both kinds.
#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "core/actions/custom/com_based_action.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/default_action_scripts.h"
#include "core/contracts/custom_action_contract.h"
#include "core/dotnet/actions/dotnet_custom_action.h"
#include "core/dotnet/assembly_cache.h"
#include "core/dotnet/clr_host.h"
#include "core/dotnet/dotnet_framework.h"
#include "core/dotnet/fake_clr_runtime.h"
#include "core/dotnet/registration/clr_host_registration.h"
#include "core/dotnet/stub_frameworks.h"
#include "core/stepping/engine_startup.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon {
namespace {

constexpr const char* kDotNetStandardID = "{BE000000-0000-4000-8000-0000000000A1}";
constexpr const char* kDotNetProgramID = "{BE000000-0000-4000-8000-0000000000A2}";
constexpr const char* kComProgramID = "{BE000000-0000-4000-8000-0000000000A3}";
// Used both as the argument of seq and as the total the benchmark expects, so the two cannot drift
// apart. The benchmark names carry the number as text and have to be changed with it.
constexpr int kLines = 100000;

using TExecuteContext = std::shared_ptr<ICustomActionExecuteContext>;

// Ignores the context in each method, which is what lets the COM benchmark call Execute with a
// null context. What remains in the timing is the cost of making and calling the object.
class TNothingAction final : public ICustomAction {
 public:
  bool Validate(const std::shared_ptr<ICustomActionValidateContext>&) override { return true; }
  bool Execute(const TExecuteContext&) override { return true; }
  bool GetCanTerminate() override { return false; }
  void Terminate(const TExecuteContext&) override {}
};

// A global, because the program objects are made inside factories and the benchmarks hold no
// pointer to them. LiveCaptured100000Lines sets it to zero before each run and reads it
// afterwards; being atomic, it loses no increment whichever thread calls the handlers.
std::atomic<int> gLines{0};

// Runs seq with live capture and counts the lines it is handed.
class TSeqProgram final : public ICustomExecuteAction {
 public:
  std::string GetExecutable(const TExecuteContext&) override { return "/usr/bin/seq"; }
  bool GetCommandLine(const TExecuteContext&, const std::shared_ptr<actionctx::ICommandLineBuilder>& builder) override {
    // Given a single number N, seq prints 1 to N, one number a line, so this argument alone fixes
    // the output at 100,000 lines.
    builder->AddArgument("", std::to_string(kLines), TQuoted::qtNone);
    return true;
  }
  bool BeforeExecute(const TExecuteContext&, const std::shared_ptr<actionctx::ICommandLineBuilder>&, bool&, bool&,
                     bool& liveCapture, bool&, bool&) override {
    // The two output handlers below are the only code that adds to gLines, so the benchmark's
    // count depends on the output being passed on to them.
    liveCapture = true;
    return true;
  }
  bool Validate(const std::shared_ptr<ICustomActionValidateContext>&) override { return true; }
  // Only exit code 0 counts as success, and OnFailure returns false as well, so a failing seq is
  // not turned into a passing run.
  bool InterpretResult(const TExecuteContext&, int32_t exitCode) override { return exitCode == 0; }
  bool OnSuccess(const TExecuteContext&, int32_t) override { return true; }
  bool OnFailure(const TExecuteContext&, int32_t) override { return false; }
  void OnStdOut(const TExecuteContext&, const std::string&) override { ++gLines; }
  // Lines from the error stream go into the same total. A single message there beside the full
  // output would give 100,001, and the benchmark would report an error.
  void OnStdErr(const TExecuteContext&, const std::string&) override { ++gLines; }
  std::string GetStartDir(const TExecuteContext&) override { return {}; }
};

// Deriving from Kind lets Run reach Execute even where Kind keeps it protected. The "this->" is
// required: Kind is a template parameter, so a bare Execute would not be looked up in the base
// class.
template <class Kind>
class TBenchAction : public Kind {
 public:
  bool Run() { return this->Execute(); }
};

// The folder is made on the first call and kept until the program ends, so the package and script
// files written during set-up share one place for all the benchmarks here.
BenchFolder& ComDotNetBenchFolder() {
  static BenchFolder folder;
  return folder;
}

// The arguments are pasted into the XML without escaping, so they must hold no quotes, ampersands
// or angle brackets. The progid has to equal one of the names registered in SetUpKindsOnce, such
// as "Bench.Seq".
std::string KindBenchType(const std::string& id, const std::string& base, const std::string& type,
                      const std::string& progID) {
  return "<action name=\"T" + id.substr(34, 2) + "\" category=\"Bench\" id=\"" + id + "\" serialize-as=\"bench.kind." +
         id.substr(34, 2) + "\" type=\"" + type + "\" base=\"" + base + "\" progid=\"" + progID +
         "\" assembly=\"BenchActions\"><properties/><scripts/></action>";
}

// The engine, the fake runtime with its hosting registration, and one package of both kinds.
void SetUpKindsOnce() {
  // The pointer doubles as the "already done" mark: each benchmark calls this function first, and
  // calls after the first return at once. The runtime is never deleted, so it outlives every
  // benchmark.
  static testing::FakeClrRuntime* runtime = nullptr;
  if (runtime) return;
  InitCore();
  runtime = new testing::FakeClrRuntime();
  // The same two names are registered twice, in the fake assembly for the .NET kind and in the
  // script engine registry for the COM kind. Both kinds therefore run the same C++ classes, and
  // each factory call makes a new object.
  auto assembly = runtime->Store->Add("BenchActions");
  assembly->AddType("Bench.Nothing", [] { return TVariant::FromDispatch(std::make_shared<TNothingAction>()); });
  assembly->AddType("Bench.Seq", [] { return TVariant::FromDispatch(std::make_shared<TSeqProgram>()); });
  TScriptEngineRegistry::Register("Bench.Nothing", [] { return std::make_shared<TNothingAction>(); });
  TScriptEngineRegistry::Register("Bench.Seq", [] { return std::make_shared<TSeqProgram>(); });
  SetCLRHost(std::make_shared<TQLCLRHost>());
  SetDotNetFrameWorkInfoService(testing::StubFrameWorks::WithV4());
  QLCoreCLRHostRegister(false);

  const std::string file = ComDotNetBenchFolder() / "kinds.pkg";
  // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
  // the file. LoadPackages below can then read the whole package.
  std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kwactionpackage name=\"Kinds\" kwversion=\"80\">"
                      << KindBenchType(kDotNetStandardID, "Standard Action", "DotNet", "Bench.Nothing")
                      << KindBenchType(kDotNetProgramID, "Execute Program Action", "DotNet", "Bench.Seq")
                      << KindBenchType(kComProgramID, "Execute Program Action", "ComObject", "Bench.Seq")
                      << "</kwactionpackage>";
  std::ofstream(ComDotNetBenchFolder() / "DefaultActionScripts.xml") << "<defaultscripts/>";
  SetDefaultActionScriptsFolder(ComDotNetBenchFolder().Path());
  // Comes last, once the package file, the default scripts and the registered names are all in
  // place. The benchmarks can use their type ids only after this.
  TCoreCustomActions::Services()->LoadPackages(ComDotNetBenchFolder().Path(), false, false, file);
}

void BM_ComObjectMadeByProgIDAndExecuted(benchmark::State& state) {
  SetUpKindsOnce();
  for (auto _ : state) {
    // Made inside the loop because creation is part of what is measured. The cast gives null both
    // when nothing was created and when the object is not an ICustomAction, and the next line
    // reports either case.
    auto object = std::dynamic_pointer_cast<ICustomAction>(TScriptEngineRegistry::Create("Bench.Nothing"));
    if (!object || !object->Execute(nullptr)) state.SkipWithError("no object");
  }
}
BENCHMARK(BM_ComObjectMadeByProgIDAndExecuted);

void BM_DotNetStandardActionRun(benchmark::State& state) {
  SetUpKindsOnce();
  auto action = std::make_shared<TBenchAction<TKWDotNetCustomAction>>();
  // Set once before the loop, so the timing covers repeated runs of one action and not its
  // construction.
  action->SetActionTypeID(kDotNetStandardID);
  for (auto _ : state) {
    if (!action->Run()) state.SkipWithError("the .NET type failed");
  }
}
BENCHMARK(BM_DotNetStandardActionRun)->Unit(benchmark::kMicrosecond);

// Kind selects the action class and typeID the package entry, and the two must belong together:
// the COM class with A3, the .NET class with A2.
template <class Kind>
void LiveCaptured100000Lines(benchmark::State& state, const char* typeID) {
  SetUpKindsOnce();
  auto action = std::make_shared<TBenchAction<Kind>>();
  action->SetActionTypeID(typeID);
  for (auto _ : state) {
    // Without this reset the second pass would end at 200,000 and fail the check. The check also
    // needs Run to return only after the last line has been handed over.
    gLines = 0;
    if (!action->Run() || gLines != kLines) state.SkipWithError("lines were lost");
  }
  // Counts lines and not runs as items, so the reported rate is lines per second.
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ComLiveCaptured100000Lines(benchmark::State& state) {
  LiveCaptured100000Lines<TKWComBasedAction>(state, kComProgramID);
}
BENCHMARK(BM_ComLiveCaptured100000Lines)->Unit(benchmark::kMillisecond);

void BM_DotNetLiveCaptured100000Lines(benchmark::State& state) {
  LiveCaptured100000Lines<TKWDotNetCustomAction>(state, kDotNetProgramID);
}
BENCHMARK(BM_DotNetLiveCaptured100000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
