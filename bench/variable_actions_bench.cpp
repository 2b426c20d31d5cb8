// Speed of one Set Variable step through the action's run cycle: a path built from another
// variable, as build projects do thousands of times per run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/core/actions/fake_action_context.h"
#include "../tests/core/project/fake_project.h"
#include "core/actions/variables/set_variable_action.h"
#include "core/base/variant.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/namespace.h"

namespace quillon {
namespace {

// Repeats one Set Variable action against a project that owns two text variables, and checks the
// stored result once at the end. The project must have its variables and be set as the action's
// root object before the first step, and each step runs StartAction, DoExecute and EndAction in
// that order.
class TBenchProject : public TSerializableObject, public testing::FakeProject {};

void BM_SetVariablePathFromVariable(benchmark::State& state) {
  auto project = std::make_shared<TBenchProject>();
  auto variables = std::make_shared<TVariableNamespace>();
  project->SetVariables(variables);
  for (const char* name : {"base", "out"}) {
    variables->AddVariable(name, "", TVariableType::btString, "", "", false, false, false, "", "");
  }
  variables->SetVariableValue("base", TVariant(std::string("/work/build/obj")));
  auto action = std::make_shared<TSetVariableAction>();
  action->SetRootObject(project);
  action->VariableName = "out";
  action->NewValue = "%base%/part1.o";
  auto context = std::make_shared<TFakeActionContext>();
  int64_t steps = 0;
  for (auto _ : state) {
    action->StartAction(context);
    benchmark::DoNotOptimize(action->DoExecute());
    action->EndAction(true);
    // The context is cleared outside the measured time, and only on every 4096th step, because
    // pausing the timer has a cost of its own.
    if (++steps % 4096 == 0) {
      state.PauseTiming();
      context->Clear();
      state.ResumeTiming();
    }
  }
  // With base set to /work/build/obj, "%base%/part1.o" must expand to /work/build/obj/part1.o.
  if (variables->GetVariableValue("out").ToString() != "/work/build/obj/part1.o") state.SkipWithError("wrong value");
}
BENCHMARK(BM_SetVariablePathFromVariable);

}  // namespace
}  // namespace quillon
