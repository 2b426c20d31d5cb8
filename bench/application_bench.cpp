// Loading a 10,000-action project through the application instance, attached as an included
// project (the Include Project action's path): within 0.7 s.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_folder.h"
#include "core/actions/action_script_interfaces.h"
#include "core/actions/lists/list_actions.h"
#include "core/actions/register_core_actions.h"
#include "core/contracts/target_interface.h"
#include "core/ioc/core_ioc.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_writer.h"
#include "core/project/project.h"
#include "core/serialization/serialization_registry.h"
#include "core/stepping/application.h"
#include "core/stepping/engine_startup.h"
#include "ten_list_project.h"

namespace {

using namespace quillon;


void BM_LoadIncludedProject(benchmark::State& state) {
  InitCore();
  BenchFolder folder;
  const std::string file = folder / "bench.tqp5";
  if (!TProjectWriterFactory::CreateWriter(file)->WriteToFile(bench::MakeTenListProject(), file, GetDefaultFileEncoding())) {
    state.SkipWithError("the project could not be written");
    return;
  }
  auto parent = NewApplicationInstance(false);
  parent->SetParentApplication(nullptr, false);
  for (auto _ : state) {
    auto included = NewApplicationInstance(false);
    benchmark::DoNotOptimize(included->LoadProject(file, TProjectLogMode::DontLoad, parent, true, {}));
    state.PauseTiming();
    included.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadIncludedProject)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
