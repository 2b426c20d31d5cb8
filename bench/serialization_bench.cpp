// Deep copies through compact XML, action-list clones and cached property lists: a run clones
// a list for every parallel branch and call, so these sit on the run's critical path.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/actions/root_action.h"
#include "core/base/reflection/class_builder.h"
#include "core/project/target.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/serialization/qlxml_copy.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

class TBenchCopyAction : public TKWAction {
  QUILLON_ACTION(TBenchCopyAction, TKWAction)

 public:
  std::string FCommand = "make all";
  std::string FFolder = "/work/build";
  int32_t FTimeout = 60;
};

QUILLON_IMPLEMENT_CLASS(TBenchCopyAction) {
  c.SerializeAs("action.benchcopy");
  c.Property("Command", &TBenchCopyAction::FCommand);
  c.Property("Folder", &TBenchCopyAction::FFolder);
  c.Property("Timeout", &TBenchCopyAction::FTimeout);
}

namespace {

void RegisterOnce() {
  static const bool done = [] {
    try {
      RegisterTargetTypes();
    } catch (const std::exception&) {
    }
    RegisterTargetDependencyTypes();
    RegisterRootAction();
    TSerializationRegistry::RegisterClass<TBenchCopyAction>();
    return true;
  }();
  (void)done;
}

// 100 groups of one action with nine children: 1,000 actions below the root.
std::shared_ptr<TTarget> ListOfThousand() {
  RegisterOnce();
  auto list = std::make_shared<TTarget>();
  list->SetListName("Bench");
  for (int group = 0; group < 100; ++group) {
    auto parent = std::make_shared<TBenchCopyAction>();
    parent->SetParent(list->GetRootAction());
    for (int child = 0; child < 9; ++child) std::make_shared<TBenchCopyAction>()->SetParent(parent);
  }
  return list;
}

void BM_CopyQLXMLObjectOfThousandActions(benchmark::State& state) {
  auto list = ListOfThousand();
  auto root = std::make_shared<TRootAction>();
  std::shared_ptr<ISerializable> source = list->GetRootAction();
  for (auto _ : state) benchmark::DoNotOptimize(CopyQLXMLObject(source, root));
}
BENCHMARK(BM_CopyQLXMLObjectOfThousandActions)->Unit(benchmark::kMillisecond);

void BM_CloneActionListOfThousandActions(benchmark::State& state) {
  auto list = ListOfThousand();
  auto root = std::make_shared<TRootAction>();
  for (auto _ : state) benchmark::DoNotOptimize(list->Clone(root, nullptr));
}
BENCHMARK(BM_CloneActionListOfThousandActions)->Unit(benchmark::kMillisecond);

void BM_CachedObjectTypeInfo(benchmark::State& state) {
  static auto action = [] {
    RegisterOnce();
    auto made = std::make_shared<TBenchCopyAction>();
    GetObjectTypeInfo(*made);
    return made;
  }();
  for (auto _ : state) benchmark::DoNotOptimize(&GetObjectTypeInfo(*action));
}
BENCHMARK(BM_CachedObjectTypeInfo)->Threads(1)->Threads(8);

}  // namespace
}  // namespace quillon
