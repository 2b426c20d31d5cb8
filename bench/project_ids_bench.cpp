// Making a project's IDs unique: the walk over every object of a project of 10,000 actions,
// with every ID unique and with one duplicated action-list ID.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/actions/root_action.h"
#include "core/ioc/core_ioc.h"
#include "core/project/project.h"
#include "core/project/validation_error_list.h"
#include "core/variables/namespace.h"
#include "core/variables/variable.h"
// The project's test lists stand in for the real action lists until those land.
#include "../tests/core/project/fake_targets.h"

namespace {

std::shared_ptr<quillon::TKWProject> MakeProject(int lists, int actionsPerList, bool duplicateList) {
  quillon::TCoreIoC::ReleaseSingletons();
  quillon::RegisterNamespaceTypes();
  quillon::RegisterVariableTypes();
  quillon::testing::RegisterFakeTargetCollection();
  auto project = quillon::TKWProject::New();
  auto& collection = dynamic_cast<quillon::testing::TFakeTargetCollection&>(*project->GetActionLists());
  for (int l = 0; l < lists; ++l) {
    auto list = std::make_shared<quillon::testing::TFakeTarget>("List" + std::to_string(l));
    for (int a = 0; a < actionsPerList; ++a) list->root->AddChildAction(std::make_shared<quillon::TRootAction>());
    collection.AddChildObject(list);
  }
  project->ValidateProjectIDs();  // an action makes its script objects on its first walk
  if (duplicateList) {
    auto first = std::dynamic_pointer_cast<quillon::testing::TFakeTarget>(collection.GetListByIndex(1));
    std::dynamic_pointer_cast<quillon::testing::TFakeTarget>(collection.GetListByIndex(2))->SetTargetID(first->GetTargetID());
  }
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
