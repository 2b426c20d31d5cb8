// The variable INI and registry actions at the sizes the issue names: Save Variables to INI
// with all of 1,000 variables (one rewrite of the file per run), beside the rewrite of the
// file once per entry that the profile functions would make, and one Read Registry Value from
// a store of a few hundred keys.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_action.h"
#include "bench_folder.h"
#include "core/utils/ini/ini_file.h"
#include "core/variables/namespace.h"
#include "platform/registry_store.h"
#include "plugins/file/registry/read_reg_value_action.h"
#include "plugins/file/variables/variables_save_action.h"

namespace quillon {
namespace {

constexpr int kVariables = 1000;

BenchFolder& Scratch() {
  static BenchFolder folder;
  return folder;
}

struct Project {
  explicit Project(int count) {
    project->SetVariables(variables);
    for (int i = 0; i < count; ++i) {
      const std::string name = "Variable" + std::to_string(i);
      variables->AddVariable(name, "", TVariableType::btString, "", "", false, false, false, "", "");
      variables->SetVariableValue(name, TVariant("value of " + name));
    }
  }
  std::shared_ptr<bench::TBenchProject> project = std::make_shared<bench::TBenchProject>();
  std::shared_ptr<TVariableNamespace> variables = std::make_shared<TVariableNamespace>();
};

void BM_SaveVariablesToIniSaveAll1000(benchmark::State& state) {
  Project project(kVariables);
  auto action = bench::MakeAction<TKWVariablesSaveAction>(project.project);
  action->SetINIFile(Scratch() / "save_all.ini");
  action->SetSaveAll(true);
  for (auto _ : state) {
    if (!bench::RunAction(*action)) state.SkipWithError("the save failed");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kVariables);
}
BENCHMARK(BM_SaveVariablesToIniSaveAll1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What writing each entry through to the file costs: the file is read and rewritten 1,000 times.
void BM_PerEntryRewrite1000(benchmark::State& state) {
  const std::string file = Scratch() / "per_entry.ini";
  for (auto _ : state) {
    TQuillonIniFile ini(file);
    ini.EraseSection("DIVurorizav");
    for (int i = 0; i < kVariables; ++i) {
      const std::string name = "Variable" + std::to_string(i);
      ini.WriteString("DIVurorizav", name, "value of " + name);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kVariables);
}
BENCHMARK(BM_PerEntryRewrite1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadRegistryValue(benchmark::State& state) {
  auto store = NewFileRegistryStore(Scratch() / "user", Scratch() / "machine");
  for (int i = 0; i < 300; ++i) {
    store->WriteValue(TRegistryRoot::CurrentUser, "Software\\Bench\\Key" + std::to_string(i), "Value",
                      TRegistryValue{REG_SZ, std::string("text") + '\0'});
  }
  Project project(1);
  project.variables->AddVariable("OUT", "", TVariableType::btString, "", "", false, false, false, "", "");
  auto action = bench::MakeAction<TReadRegValueAction>(project.project);
  action->SetRegistryStore(store);
  action->SetRegRoot(HKEY_CURRENT_USER);
  action->SetRegKey("Software\\Bench\\Key150");
  action->SetRegValueName("Value");
  action->SetKWVariable("OUT");
  for (auto _ : state) {
    if (!bench::RunAction(*action)) state.SkipWithError("the read failed");
  }
}
BENCHMARK(BM_ReadRegistryValue)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quillon
