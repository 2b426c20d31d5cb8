// The NDoc console's command line as each run builds it: assemblies mode with the VS.NET 2003
// documenter, all 73 of its properties given values, read from a project variable.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/core/actions/fake_action_context.h"
#include "../tests/core/project/fake_project.h"
#include "core/base/variant.h"
#include "core/process/command_line_builder.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/namespace.h"
#include "plugins/dotnet/ndoc/ndoc_action.h"

namespace quillon {
namespace {

// Times how one configured documentation action turns its settings into a command line, repeated
// under the benchmark loop. Setup happens once and untimed: the action gets a project whose
// namespace holds the variable out, then its mode, assemblies and property values, and is started
// with a context. Each pass then only calls Build, which goes through the action's own
// GetCommandLine. The action stays started for the whole loop and is ended after the last pass.
class TNDocBenchProject : public TSerializableObject, public testing::FakeProject {};

class TNDocBenchAction : public TKWNDocAction {
 public:
  std::string Build() {
    TCommandLine builder;
    if (!GetCommandLine(builder)) return {};
    return builder.GetAsString();
  }
};

void BM_NDocCommandLineOfSeventyThreeProperties(benchmark::State& state) {
  auto project = std::make_shared<TNDocBenchProject>();
  auto variables = std::make_shared<TVariableNamespace>();
  project->SetVariables(variables);
  variables->AddVariable("out", "", TVariableType::btString, "", "", false, false, false, "", "");
  variables->SetVariableValue("out", TVariant(std::string("/srv/docs/out")));
  auto action = std::make_shared<TNDocBenchAction>();
  action->SetRootObject(project);
  action->SetNDocMode(ndocAssemblies);
  action->SetDocumenter(docVSDotNet2003);
  TStringList assemblies;
  assemblies.SetText("/srv/bin/App.dll=/srv/bin/App.xml\n/srv/bin/Lib.dll=\n");
  action->SetAssemblies(assemblies);
  TStringList props = action->DocumenterProps(docVSDotNet2003);
  // Every third value refers to the variable: of 73 properties, indexes 0, 3 and so on to 72 make
  // 25 references, and the other 48 are plain text.
  for (int i = 0; i < props.Count(); ++i) props.SetValueFromIndex(i, i % 3 == 0 ? "%out%/part" : "True");
  action->SetDocumenterProps(docVSDotNet2003, props);
  auto context = std::make_shared<TFakeActionContext>();
  action->StartAction(context);
  int64_t steps = 0;
  std::string commandLine;
  for (auto _ : state) {
    commandLine = action->Build();
    benchmark::DoNotOptimize(commandLine);
    // Emptying the context keeps whatever it gathers from growing with the number of passes.
    // Pausing the timer has a cost of its own, so this happens once in 4096 steps.
    if (++steps % 4096 == 0) {
      state.PauseTiming();
      context->Clear();
      state.ResumeTiming();
    }
  }
  action->EndAction(true);
}
BENCHMARK(BM_NDocCommandLineOfSeventyThreeProperties)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillon
