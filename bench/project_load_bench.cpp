// Loading a generated text project of Set Variable actions, action i setting its own variable
// v{i} (so the project holds as many variables as actions), as the runner reads it: the time
// per action, the heap the load rose to and the heap the loaded project holds, per action. All
// three should stay flat from a thousand actions to a hundred thousand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "set_variable_project.h"
#include "heap_counter.h"
#include "core/actions/variables/set_variable_action.h"
#include "core/base/stream.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_reader.h"
#include "core/project/formats/project_writer.h"
#include "core/project/project.h"
#include "core/stepping/engine_startup.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {
namespace {

using bench::SetVariableProject;

void BM_LoadSetVariableProject(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string file = SetVariableProject(count);
  if (file.empty()) {
    state.SkipWithError("the project could not be written");
    return;
  }
  std::size_t peak = 0;
  std::size_t held = 0;
  for (auto _ : state) {
    const std::size_t base = heap_counter::StartHeapWatch();
    auto project = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
    if (!project) {
      state.SkipWithError("the project did not load");
      break;
    }
    peak = std::max(peak, heap_counter::HeapGrowthSince(base));
    held = heap_counter::inUse.load() - base;
    // Freeing the project is part of the cost of a run that loaded it.
    project.reset();
  }
  state.counters["per_action"] = benchmark::Counter(static_cast<double>(count),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
  state.counters["heap_peak_per_action"] = static_cast<double>(peak) / count;
  state.counters["heap_held_per_action"] = static_cast<double>(held) / count;
}
BENCHMARK(BM_LoadSetVariableProject)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("actions")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace quillon
