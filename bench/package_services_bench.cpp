// Cost of the action-package services: loading and registering 50 packages of 20 action types
// (target: under 500 ms), finding a definition through a retired type ID (target: under
// 1 us), and validating a package of 20 actions a second time (target: under 1 ms).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "core/actions/action_class.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/custom/user_package_def.h"
#include "core/actions/default_action_scripts.h"
#include "core/actions/flowcontrol/comment_action.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/stepping/engine_startup.h"

namespace {

using quillon::IKWUserActionPackageDef;
using quillon::TCoreCustomActions;
using quillon::TCoreIoC;

BenchFolder& ServicesFolder() {
  static BenchFolder folder;
  return folder;
}

void SetUpServicesOnce() {
  // The library may call a benchmark function several times while it settles the iteration count,
  // and each benchmark here calls this first. The static initializer runs the lambda once, so
  // later calls skip the setup.
  static const bool done = [] {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the folder is handed over below.
    std::ofstream(ServicesFolder() / "DefaultActionScripts.xml")
        << "<defaultscripts><scripts language=\"JavaScript\"><action type=\"StandardAction\">"
           "<script name=\"OnExecute\"><![CDATA[return true;]]></script></action></scripts></defaultscripts>";
    quillon::InitCore();
    quillon::SetDefaultActionScriptsFolder(ServicesFolder().Path());
    // Any action class stands in for the script-based action: only registration is timed.
    quillon::SetUserActionImplClass(quillon::atScript, quillon::ActionClassOf<quillon::TCommentAction>());
    return true;
  }();
  (void)done;
}

// The number goes into the package name and into every serialized type name, which keeps packages
// apart when they are loaded together: number 3 with 20 actions gives bench.3.0 to bench.3.19.
std::shared_ptr<IKWUserActionPackageDef> MakeServicesPackage(int number, int actions) {
  auto package = TCoreIoC::Resolve<IKWUserActionPackageDef>();
  package->SetName("Bench" + std::to_string(number));
  for (int a = 0; a < actions; ++a) {
    auto action = package->NewAction("Action" + std::to_string(a));
    action->SetActionImplType(quillon::atScript);
    action->SetSerializeAs("bench." + std::to_string(number) + "." + std::to_string(a));
    action->SetCategory("Bench");
    action->RebuildDefaultScripts();
  }
  return package;
}

void BM_LoadAndRegister50Packages(benchmark::State& state) {
  SetUpServicesOnce();
  std::vector<std::string> files;
  std::string list;
  for (int p = 0; p < 50; ++p) {
    files.push_back(ServicesFolder() / ("p" + std::to_string(p) + ".pkg"));
    MakeServicesPackage(p, 20)->SaveToFile(files.back(), false);
    list += (list.empty() ? "" : ";") + files.back();
  }
  auto services = TCoreCustomActions::Services();
  for (auto _ : state) {
    services->LoadPackages(ServicesFolder().Path(), false, false, list);
    state.PauseTiming();
    // 50 packages of 20 types make 1000, which holds only if no other package is still registered.
    // Unloading here, with the clock stopped, lets the next iteration load everything anew.
    if (services->GetActionCount() != 1000) state.SkipWithError("not every type loaded");
    for (const std::string& file : files) services->UnloadPackage(file);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadAndRegister50Packages)->Unit(benchmark::kMillisecond);

void BM_FindActionDefThroughAlias(benchmark::State& state) {
  SetUpServicesOnce();
  auto package = MakeServicesPackage(100, 20);
  package->GetAction(7)->SetActionID("{C6516A51-70C0-4193-A8D8-6A3BFF720BE5}");
  const std::string file = ServicesFolder() / "aliased.pkg";
  package->SaveToFile(file, false);
  auto services = TCoreCustomActions::Services();
  services->LoadPackages(ServicesFolder().Path(), false, false, file);
  // Action 7 was given another ID above, so a hit has to come from the service's link between the
  // two IDs, not from a direct match.
  const std::string retired = "{297a4ea8-d222-452b-8757-bbc55790fe20}";
  for (auto _ : state) benchmark::DoNotOptimize(services->FindActionDef(retired));
  // Checked once after the loop, so the check adds nothing to the timed lookups; a miss would mean
  // they had measured a failed search.
  if (!services->FindActionDef(retired)) state.SkipWithError("the alias found nothing");
  services->UnloadPackage(file);
}
BENCHMARK(BM_FindActionDefThroughAlias);

void BM_SecondValidationOf20Actions(benchmark::State& state) {
  SetUpServicesOnce();
  auto package = MakeServicesPackage(200, 20);
  // The first pass runs before the clock starts, so the loop times only repeat validations of an
  // unchanged package.
  quillon::TStringList first;
  package->Validate(first);
  for (auto _ : state) {
    quillon::TStringList messages;
    package->Validate(messages);
    benchmark::DoNotOptimize(messages.Count());
  }
}
BENCHMARK(BM_SecondValidationOf20Actions)->Unit(benchmark::kMicrosecond);

}  // namespace
