// Cost of package-defined actions: binding an action to a type of 20 properties and 5 events
// (target: under 50 us), running a standard script type whose script does nothing (target:
// under 50 us beyond the script), a late-bound get on the general action information (target:
// under 1 us) and a program type running /bin/true (target: under 5 ms).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "core/actions/custom/action_info.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/custom/script_based_action.h"
#include "core/actions/default_action_scripts.h"
#include "core/stepping/engine_startup.h"
#include "platform/actionctx/property_store.h"

namespace {

using quillon::TKWScriptBasedAction;

// Writes one package with three script-based action types into a bench folder, loads it once per
// process and then times actions bound to those types by id. Every benchmark calls
// SetUpUserActionsOnce before it creates an action, because the ids it binds to come from that
// package. The binding benchmark makes a new action in each iteration; the others bind one before
// the timed loop and reuse it, so binding stays out of their figures.
constexpr const char* kBindID = "{BE000000-0000-4000-8000-000000000001}";
constexpr const char* kScriptID = "{BE000000-0000-4000-8000-000000000002}";
constexpr const char* kTrueID = "{BE000000-0000-4000-8000-000000000003}";

class TBenchUserAction : public TKWScriptBasedAction {
 public:
  bool Run() { return Execute(); }
};

// One folder serves the whole process, created on the first call, so the written files, the
// default scripts folder and LoadPackages all refer to the same place.
BenchFolder& UserActionsBenchFolder() {
  static BenchFolder folder;
  return folder;
}

// The arguments go into the XML unescaped: name, id and base must hold no quotes or markup
// characters, while members and scripts are expected to be markup. The serialize-as value follows
// from the name, so "Bind" gives "bench.user.Bind".
std::string BenchType(const std::string& name, const std::string& id, const std::string& base,
                      const std::string& members, const std::string& scripts) {
  return "<action name=\"" + name + "\" category=\"Bench\" id=\"" + id + "\" serialize-as=\"bench.user." + name +
         "\" type=\"Script\" base=\"" + base + "\" language=\"JavaScript\">" + members + "<scripts>" + scripts +
         "</scripts></action>";
}

// CDATA lets a body carry quotes and comparison signs as they are, as in return "/bin/true"; but a
// body must not contain the sequence that closes the section.
std::string Script(const std::string& name, const std::string& body) {
  return "<script name=\"" + name + "\" scripttype=\"0\"><scriptcode><![CDATA[" + body + "]]></scriptcode></script>";
}

void SetUpUserActionsOnce() {
  // The initializer of a function-local static runs once, so the benchmarks can all call this, and
  // be re-entered with growing iteration counts, without loading the package again.
  static const bool done = [] {
    quillon::InitCore();
    std::string members = "<properties>";
    // Yields P0 to P19. The binding benchmark checks for exactly 20 properties, so the two numbers
    // must change together.
    for (int i = 0; i < 20; ++i) members += "<property name=\"P" + std::to_string(i) + "\" type=\"string\"/>";
    members += "</properties><events>";
    for (int i = 0; i < 5; ++i) {
      members += "<event name=\"E" + std::to_string(i) + "\"><parameter name=\"X\" type=\"inout\"/></event>";
    }
    members += "</events>";
    const std::string program = Script("GetExecutablePath", "return \"/bin/true\";") +
                                Script("GetStartDir", "return \"\";") + Script("GetEnvironmentBlock", "return true;") +
                                Script("GetCommandLine", "return true;") + Script("BeforeExecute", "return true;") +
                                Script("OnStdOut", "") + Script("OnInterpretResult", "return iRes == 0;") +
                                Script("OnSuccess", "return true;") + Script("OnFailure", "return false;");
    const std::string file = UserActionsBenchFolder() / "bench.pkg";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadPackages reads it.
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kwactionpackage name=\"Bench\" kwversion=\"80\">"
                        << BenchType("Bind", kBindID, "Standard Action", members, "")
                        << BenchType("Script", kScriptID, "Standard Action", "", Script("OnExecute", "return true;"))
                        << BenchType("True", kTrueID, "Execute Program Action", "", program) << "</kwactionpackage>";
    std::ofstream(UserActionsBenchFolder() / "DefaultActionScripts.xml") << "<defaultscripts/>";
    quillon::SetDefaultActionScriptsFolder(UserActionsBenchFolder().Path());
    quillon::TCoreCustomActions::Services()->LoadPackages(UserActionsBenchFolder().Path(), false, false, file);
    return true;
  }();
  (void)done;
}

std::shared_ptr<TBenchUserAction> NewBenchAction(const std::string& id) {
  auto action = std::make_shared<TBenchUserAction>();
  action->SetActionTypeID(id);
  return action;
}

void BM_BindUserActionTo20PropertiesAnd5Events(benchmark::State& state) {
  SetUpUserActionsOnce();
  for (auto _ : state) {
    auto action = std::make_shared<TBenchUserAction>();
    action->SetActionTypeID(kBindID);
    // Guards against timing an action that stayed unbound. SkipWithError reports the error and
    // ends the loop after the current iteration.
    if (action->GetPropertyStore()->Count() != 20) state.SkipWithError("the type did not bind");
    benchmark::DoNotOptimize(action);
  }
}
BENCHMARK(BM_BindUserActionTo20PropertiesAnd5Events)->Unit(benchmark::kMicrosecond);

void BM_StandardScriptTypeRun(benchmark::State& state) {
  SetUpUserActionsOnce();
  auto action = NewBenchAction(kScriptID);
  for (auto _ : state) {
    if (!action->Run()) state.SkipWithError("the script type failed");
  }
}
BENCHMARK(BM_StandardScriptTypeRun)->Unit(benchmark::kMicrosecond);

void BM_ActionInfoLateBoundGet(benchmark::State& state) {
  SetUpUserActionsOnce();
  auto action = NewBenchAction(kScriptID);
  auto info = std::make_shared<quillon::TKWActionInfo>(action, action->GetPropertyStore());
  std::vector<quillon::DISPID> ids;
  // The name is resolved once, outside the loop, so only Invoke by id is timed. ids[0] is read
  // unchecked below, so the name has to resolve.
  info->GetIDsOfNames({"Get_Enabled"}, ids);
  const quillon::TDispParams none;
  for (auto _ : state) {
    quillon::TVariant result;
    // Both flags are passed together, as late-binding script engines do when the syntax does not
    // tell a method call from a property read.
    info->Invoke(ids[0], quillon::DISPATCH_METHOD | quillon::DISPATCH_PROPERTYGET, none, &result, nullptr);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ActionInfoLateBoundGet);

void BM_ProgramTypeRunsBinTrue(benchmark::State& state) {
  SetUpUserActionsOnce();
  auto action = NewBenchAction(kTrueID);
  for (auto _ : state) {
    // Each iteration spans a whole child process, from its start to the script that compares its
    // exit code with 0.
    if (!action->Run()) state.SkipWithError("/bin/true failed");
  }
}
BENCHMARK(BM_ProgramTypeRunsBinTrue)->Unit(benchmark::kMillisecond);

}  // namespace
