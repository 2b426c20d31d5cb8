// A host's run of a one-action project through the project runner: from Run to reply 20, with
// the worker task, the run task, the dependency runner and the action-list runner in between.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/actions/base_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/target_interface.h"
#include "core/project/project.h"
#include "core/stepping/application.h"
#include "core/stepping/engine_startup.h"
#include "core/stepping/project_runner.h"
#include "core/stepping/stepper.h"

namespace quillon {

// An action that only succeeds.
class TBenchAction : public TKWAction {
  QUILLON_ACTION(TBenchAction, TKWAction)

 public:
  static std::string GetActionName() { return "Bench Action"; }
  static std::string GetActionKeywords() { return "bench"; }

 protected:
  bool Execute() override { return true; }
};

QUILLON_IMPLEMENT_CLASS(TBenchAction) {}

namespace {

void BM_RunOneActionProject(benchmark::State& state) {
  InitCore();
  // An instance without attachment: a stand-alone one opens the run log, left out here.
  auto application = NewApplicationInstance(false);
  std::shared_ptr<IKWProject> project = TKWProject::New();
  auto root = std::dynamic_pointer_cast<TKWAction>(project->GetActionLists()->GetStartActionList()->GetRootAction());
  auto action = std::make_shared<TBenchAction>();
  root->AddChildAction(action);
  action->InternalSetParent(root);

  bool completed = false;
  TProjectRunner runner;
  runner.SetOnCompleted([&](TProjectRunner&) { completed = true; });
  runner.Init(std::make_shared<TStepper>());
  runner.SetProject(application, project);
  for (auto _ : state) {
    completed = false;
    runner.Run();
    while (!completed) {
      runner.WaitForReply(1000);
      runner.Pump();
    }
  }
  if (!runner.GetRunResult()) state.SkipWithError("the run failed");
  runner.Shutdown();
}
BENCHMARK(BM_RunOneActionProject)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
