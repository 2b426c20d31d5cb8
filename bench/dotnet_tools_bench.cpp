// A .NET tool action's command line built and logged, as each run of the action does before
// the tool starts: the regsvcs action with every option set, values read from variables.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/core/actions/fake_action_context.h"
#include "../tests/core/project/fake_project.h"
#include "core/base/variant.h"
#include "core/process/command_line_builder.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/namespace.h"
#include "plugins/dotnet/regsvcs_action.h"

namespace quillon {
namespace {

class TToolBenchProject : public TSerializableObject, public testing::FakeProject {};

class TToolBenchRegsvcs : public TRegsvcsAction {
 public:
  // The command line as the process gets it; the log line as the run writes it.
  std::string BuildAndLog() {
    TCommandLine builder;
    if (!GetCommandLine(builder)) return {};
    BeforeExecute(builder);
    SendMessage("Parameters: " + GetParametersStrToLog(builder), TStatusTag::Information);
    return builder.GetAsString();
  }
};

void BM_RegsvcsCommandLineBuiltAndLogged(benchmark::State& state) {
  auto project = std::make_shared<TToolBenchProject>();
  auto variables = std::make_shared<TVariableNamespace>();
  project->SetVariables(variables);
  variables->AddVariable("root", "", TVariableType::btString, "", "", false, false, false, "", "");
  variables->SetVariableValue("root", TVariant(std::string("/srv/com plus")));
  auto action = std::make_shared<TToolBenchRegsvcs>();
  action->SetRootObject(project);
  action->SetCreateMode(raFindExpect);
  action->SetAssemblyFile("%root%/bin/Services.dll");
  action->SetAppRootDir("%root%/app");
  action->SetAppName("Services");
  action->SetPartitionName("Main");
  action->SetComponentsOnly(true);
  action->SetUseExistingTypeLibrary(true);
  action->SetTlbFileName("%root%/bin/Services.tlb");
  action->SetQuietMode(true);
  auto context = std::make_shared<TFakeActionContext>();
  action->StartAction(context);
  int64_t steps = 0;
  std::string commandLine;
  for (auto _ : state) {
    commandLine = action->BuildAndLog();
    benchmark::DoNotOptimize(commandLine);
    if (++steps % 4096 == 0) {
      state.PauseTiming();
      context->Clear();
      state.ResumeTiming();
    }
  }
  action->EndAction(true);
  if (commandLine.find("/appdir:\"/srv/com plus/app\"") == std::string::npos) state.SkipWithError("wrong command line");
}
BENCHMARK(BM_RegsvcsCommandLineBuiltAndLogged)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillon
