// Cost of action packages: loading and saving a package of 20 script actions with 10
// properties, 3 events and 2 pages each (target: under 10 ms each), and finding a property
// by name among 50 (target: under 200 ns).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "core/actions/custom/register_custom_types.h"
#include "core/actions/custom/user_package_def.h"
#include "core/actions/default_action_scripts.h"
#include "core/base/stream.h"
#include "core/ioc/core_ioc.h"
#include "core/scriptengines/engine/script_engine_provider.h"

namespace {

using quillon::IKWUserActionPackageDef;
using quillon::TCoreIoC;
using PT = quillon::TKWUserActionPropertyType;

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

void SetUpOnce() {
  static const bool done = [] {
    std::ofstream(Folder() / "DefaultActionScripts.xml")
        << "<defaultscripts><scripts language=\"JavaScript\"><action type=\"StandardAction\">"
           "<script name=\"OnExecute\"><![CDATA[return true;]]></script></action></scripts></defaultscripts>";
    quillon::SetDefaultActionScriptsFolder(Folder().Path());
    quillon::RegisterScriptEngineProviderTypes();
    quillon::custom_types::RegisterTypes();
    return true;
  }();
  (void)done;
}

std::shared_ptr<IKWUserActionPackageDef> MakePackage() {
  auto package = TCoreIoC::Resolve<IKWUserActionPackageDef>();
  package->SetName("Bench");
  package->NewSharedPropertyPage("Shared");
  for (int a = 0; a < 20; ++a) {
    auto action = package->NewAction("Action");
    action->SetActionImplType(quillon::atScript);
    action->RebuildDefaultScripts();
    for (int p = 0; p < 10; ++p) {
      action->NewProperty("Property", p % 2 ? PT::ptInteger : PT::ptString, false)->SetDefaultValue("value");
    }
    for (int e = 0; e < 3; ++e) action->NewEvent("Event")->AddParameter("Target", quillon::ptIn);
    action->NewPropertyPage("Page")->AddControlEvent("Edit1", "OnChange", "Sender");
    action->NewSharedPageProxy("Shared");
  }
  return package;
}

std::string SavedText() {
  static const std::string text = [] {
    quillon::TStringStream stream;
    MakePackage()->SaveToStream(stream, {});
    return stream.DataString();
  }();
  return text;
}

void BM_LoadPackageOf20Actions(benchmark::State& state) {
  SetUpOnce();
  const std::string text = SavedText();
  for (auto _ : state) {
    auto package = TCoreIoC::Resolve<IKWUserActionPackageDef>();
    quillon::TStringStream stream(text);
    std::string error;
    if (!package->LoadFromStream(stream, {}, error) || package->GetActionCount() != 20) {
      state.SkipWithError("the package did not load");
      break;
    }
    benchmark::DoNotOptimize(package);
  }
}
BENCHMARK(BM_LoadPackageOf20Actions)->Unit(benchmark::kMillisecond);

void BM_SavePackageOf20Actions(benchmark::State& state) {
  SetUpOnce();
  auto package = MakePackage();
  for (auto _ : state) {
    quillon::TStringStream stream;
    package->SaveToStream(stream, {});
    benchmark::DoNotOptimize(stream.DataString().size());
  }
}
BENCHMARK(BM_SavePackageOf20Actions)->Unit(benchmark::kMillisecond);

void BM_FindPropertyAmong50(benchmark::State& state) {
  SetUpOnce();
  auto action = TCoreIoC::Resolve<IKWUserActionPackageDef>()->NewAction("A");
  for (int p = 0; p < 50; ++p) action->NewProperty("SomeProperty", PT::ptString, false);
  // The last one: the find walks the whole list.
  const std::string name = "someproperty49";
  for (auto _ : state) benchmark::DoNotOptimize(action->FindProperty(name));
}
BENCHMARK(BM_FindPropertyAmong50);

}  // namespace
