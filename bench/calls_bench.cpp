// The cost of the calling actions: a Run Action List call beyond its fixed pause (target:
// under 2 ms), and including a 200-action text project, load to clean-up (target: under
// 100 ms). Both run the engine's real loader, dependency runner and stepper.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "core/actions/flowcontrol/include_project_action.h"
#include "core/actions/flowcontrol/run_action_list_action.h"
#include "core/actions/variables/set_variable_action.h"
#include "core/contracts/application_instance_interface.h"
#include "core/contracts/project_interface.h"
#include "core/contracts/target_interface.h"
#include "core/stepping/application.h"
#include "core/stepping/engine_startup.h"
#include "core/stepping/stepper.h"

#include "../tests/core/actions/fake_action_context.h"

namespace {

using namespace quillon;

class THostContext : public TFakeActionContext {
 public:
  std::shared_ptr<IKWApplicationInstance> GetApplicationInstance() override { return host; }
  std::shared_ptr<IKWProject> GetProject() override { return host->GetProject(); }
  std::shared_ptr<IStepper> GetStepper() override { return stepper; }

  std::shared_ptr<IKWApplicationInstance> host;
  std::shared_ptr<IStepper> stepper = std::make_shared<TStepper>();
};

std::string SetVariableText(int index) {
  return "      action.variable.set\n      begin\n        id = {B0000000-0000-4000-8000-" +
         std::string(12 - std::to_string(index).size(), '0') + std::to_string(index) +
         "}\n        newvalue = \"%Count%.\"\n        variablename = Count\n      end\n";
}

// One start list of `actions` Set Variable actions, and the variable they change.
std::string ProjectText(int actions) {
  std::string text = "project\nbegin\n  target\n  begin\n    name = Default\n"
                     "    targetid = {A0000000-0000-4000-8000-000000000001}\n    rootaction\n    begin\n";
  for (int i = 1; i <= actions; ++i) text += SetVariableText(i);
  text += "    end\n  end\n  variable\n  begin\n    name = Count\n    variablescope = vtProject\n"
          "    variabletype = btString\n  end\nend\n";
  return text;
}

bool Step(TKWAction& action, const std::shared_ptr<THostContext>& context) {
  context->Clear();
  action.StartAction(context);
  const bool result = action.DoExecute();
  action.EndAction(result);
  return result;
}

// Loads host.tqp5 (written from `text`) into a stand-alone instance; none on failure.
std::shared_ptr<IKWApplicationInstance> LoadHost(const BenchFolder& folder, const std::string& text) {
  std::ofstream(folder / "host.tqp5") << text;
  auto host = NewApplicationInstance(false);
  if (!host->LoadProject(folder / "host.tqp5", TProjectLogMode::DontLoad, nullptr, false, {})) return nullptr;
  host->ResetVariables();
  return host;
}

void BM_IncludeProject200Actions(benchmark::State& state) {
  InitCore();
  BenchFolder folder;
  std::ofstream(folder / "child.tqp5") << ProjectText(200);
  auto context = std::make_shared<THostContext>();
  context->host = LoadHost(folder, ProjectText(0));
  if (!context->host) {
    state.SkipWithError("the host project could not be loaded");
    return;
  }
  auto action = std::make_shared<TIncludeProjectAction>();
  auto root = context->host->GetProject()->GetActionLists()->GetListByIndex(0)->GetRootAction();
  dynamic_cast<TKWAction*>(root.get())->AddChildAction(action);
  action->InternalSetParent(root);
  action->ProjectFile = folder / "child.tqp5";
  for (auto _ : state) {
    if (!Step(*action, context)) {
      state.SkipWithError("the include failed");
      return;
    }
  }
}
BENCHMARK(BM_IncludeProject200Actions)->Unit(benchmark::kMillisecond);

// The time of one call, less the fixed pause every call ends with.
void BM_RunActionListCallBeyondPause(benchmark::State& state) {
  InitCore();
  BenchFolder folder;
  auto context = std::make_shared<THostContext>();
  context->host = LoadHost(folder, ProjectText(1));
  if (!context->host) {
    state.SkipWithError("the host project could not be loaded");
    return;
  }
  auto lists = context->host->GetProject()->GetActionLists();
  auto caller = lists->AddNewActionList("Caller");
  auto action = std::make_shared<TRunActionListAction>();
  dynamic_cast<TKWAction*>(caller->GetRootAction().get())->AddChildAction(action);
  action->InternalSetParent(caller->GetRootAction());
  action->ActionListID = lists->GetListByIndex(0)->GetTargetID();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!Step(*action, context)) {
      state.SkipWithError("the call failed");
      return;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count() - kRunActionListPauseMs / 1000.0);
  }
}
BENCHMARK(BM_RunActionListCallBeyondPause)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The pause alone, less its nominal length: how much a loaded machine oversleeps, which the
// figure above includes.
void BM_PauseOverrun(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TKWAction::Sleep(kRunActionListPauseMs);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count() - kRunActionListPauseMs / 1000.0);
  }
}
BENCHMARK(BM_PauseOverrun)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
