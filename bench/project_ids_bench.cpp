// Making a project's IDs unique: the walk over every object of a project of 10,000 actions,
// with every ID unique and with one duplicated action-list ID.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/actions/base_action.h"
#include "core/actions/root_action.h"
#include "core/ioc/core_ioc.h"
#include "core/project/project.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/variables/namespace.h"
#include "core/variables/variable.h"

namespace {

std::shared_ptr<quillon::TKWProject> MakeProject(int lists, int actionsPerList, bool duplicateList) {
  quillon::TCoreIoC::ReleaseSingletons();
  quillon::RegisterNamespaceTypes();
  quillon::RegisterVariableTypes();
  quillon::RegisterTargetTypes();
  quillon::RegisterTargetDependencyTypes();
  quillon::RegisterRootAction();
  auto project = quillon::TKWProject::New();
  auto collection = project->GetActionLists();
  for (int l = 0; l < lists; ++l) {
    auto list = collection->AddNewActionList("List" + std::to_string(l));
    auto& root = dynamic_cast<quillon::TKWAction&>(*list->GetRootAction());
    for (int a = 0; a < actionsPerList; ++a) root.AddChildAction(std::make_shared<quillon::TRootAction>());
  }
  project->ValidateProjectIDs();  // an action makes its script objects on its first walk
  if (duplicateList) collection->GetListByIndex(2)->SetTargetID(collection->GetListByIndex(1)->GetTargetID());
  return project;
}

}  // namespace

static void BM_ValidateProjectIDs(benchmark::State& state) {
  auto project = MakeProject(10, 1000, false);
  for (auto _ : state) benchmark::DoNotOptimize(project->ValidateProjectIDs());
  quillon::TCoreIoC::ReleaseSingletons();
}
BENCHMARK(BM_ValidateProjectIDs)->Unit(benchmark::kMillisecond);

static void BM_ValidateProjectIDsRenamingAList(benchmark::State& state) {
  std::shared_ptr<quillon::TKWProject> project;
  for (auto _ : state) {
    state.PauseTiming();
    project.reset();  // the last round's project dies outside the timing
    project = MakeProject(10, 1000, true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(project->ValidateProjectIDs());
  }
  project.reset();
  quillon::TCoreIoC::ReleaseSingletons();
}
BENCHMARK(BM_ValidateProjectIDsRenamingAList)->Unit(benchmark::kMillisecond);
