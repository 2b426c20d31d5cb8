// The command-line runner end to end, in-process: a generated project of Set Variable actions,
// each setting "%base%/part{i}.o", is loaded and run with the log off and the output
// discarded. The counter gives the time per action, which should stay flat with the size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "bench_folder.h"
#include "core/actions/variables/set_variable_action.h"
#include "core/project/formats/project_file_factories.h"
#include "core/project/formats/project_writer.h"
#include "core/project/project.h"
#include "core/project/target_interface.h"
#include "core/stepping/engine_startup.h"
#include "core/variables/variable_interfaces.h"
#include "quillon/runner_app.h"

namespace quillon {
namespace {

// The project file of `count` Set Variable actions, written once per size.
std::string SetVariableProject(int count) {
  static BenchFolder folder;
  static std::map<int, std::string> files;
  auto& file = files[count];
  if (!file.empty()) return file;
  InitCore();
  auto project = TKWProject::New();
  project->GetVariables()->AddVariable("base", "", TVariableType::btString, "", "/tmp/out", false, false, false,
                                       "", "");
  project->GetVariables()->AddVariable("target", "", TVariableType::btString, "", "", false, false, false, "", "");
  auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
  for (int i = 0; i < count; ++i) {
    auto action = std::make_shared<TSetVariableAction>();
    action->VariableName = "target";
    action->NewValue = "%base%/part" + std::to_string(i) + ".o";
    action->SetParent(root);
  }
  const std::string name = folder / ("set_variable_" + std::to_string(count) + ".tqp5");
  if (TProjectWriterFactory::CreateWriter(name)->WriteToFile(project, name, UTF8)) file = name;
  return file;
}

void BM_RunSetVariableProject(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string file = SetVariableProject(count);
  if (file.empty()) {
    state.SkipWithError("the project could not be written");
    return;
  }
  std::ostream discard(nullptr);
  for (auto _ : state) {
    TRunnerApp app(discard, discard);
    if (app.Main({"-packages:", file}) != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.counters["per_action"] = benchmark::Counter(static_cast<double>(count),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunSetVariableProject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace quillon
