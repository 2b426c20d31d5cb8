// The project-information side file with 10,000 values spread over actions, property sets
// and persistent variables: saving it and loading it back.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_folder.h"
#include "core/project/project_info.h"

namespace {

// values values: half for 100 actions, a quarter for 50 property sets, a quarter variables.
void Fill(quillon::TKWProjectInfo& info, int values) {
  for (int i = 0; i < values; ++i) {
    const std::string value = "value of some length " + std::to_string(i);
    switch (i % 4) {
      case 0:
      case 1:
        info.ActionPersistValue("{ACTION-" + std::to_string(i % 100) + "}", "Name" + std::to_string(i), value);
        break;
      case 2:
        info.PropertySetPersistValue("Set" + std::to_string(i % 50), "Name" + std::to_string(i), value);
        break;
      default:
        info.SetPersistentVariableValue("Var" + std::to_string(i), value);
    }
  }
}

}  // namespace

static void BM_ProjectInfoSave(benchmark::State& state) {
  BenchFolder folder;
  quillon::TKWProjectInfo info(folder / "Bench.tqp5");
  Fill(info, int(state.range(0)));
  for (auto _ : state) info.Save();
}
BENCHMARK(BM_ProjectInfoSave)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_ProjectInfoLoad(benchmark::State& state) {
  BenchFolder folder;
  {
    quillon::TKWProjectInfo info(folder / "Bench.tqp5");
    Fill(info, int(state.range(0)));
    info.Save();
  }
  for (auto _ : state) {
    quillon::TKWProjectInfo info(folder / "Bench.tqp5");
    info.Load(false);
    benchmark::DoNotOptimize(info.GetModified());
  }
}
BENCHMARK(BM_ProjectInfoLoad)->Arg(10000)->Unit(benchmark::kMillisecond);
