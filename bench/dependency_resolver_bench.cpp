// Speed of resolving a run's dependencies into the flattened order: a wide project of 500
// lists with 2,000 acyclic edges, and a 30-level diamond whose full tree would hold 2^30 paths.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "core/actions/root_action.h"
#include "core/ioc/ioc_exceptions.h"
#include "core/project/target.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/stepping/target_dependency_resolver.h"

namespace quillon {
namespace {

// The static initialiser runs the registration once, however many benchmarks call this. An
// EIoCException from RegisterTargetTypes is swallowed and the other two still run; an exception
// from either of those escapes, and the next call would then try everything again.
void RegisterTypes() {
  static const bool registered = [] {
    try {
      RegisterTargetTypes();
    } catch (const EIoCException&) {
    }
    RegisterTargetDependencyTypes();
    RegisterRootAction();
    return true;
  }();
  (void)registered;
}

// The id also serves as the list name. The returned pointer shares ownership with the collection,
// so the caller may keep adding dependencies to the list.
std::shared_ptr<ITarget> AddList(TTargetCollection& lists, const std::string& id) {
  auto list = std::make_shared<TTarget>();
  list->SetTargetID(id);
  list->SetListName(id);
  lists.Add(list);
  return list;
}

void BM_FlattenWideProject(benchmark::State& state) {
  RegisterTypes();
  auto lists = std::make_shared<TTargetCollection>();
  const int count = 500;
  for (int i = 0; i < count; ++i) AddList(*lists, "L" + std::to_string(i));
  // The fixed seed gives the same sequence, and so the same graph, in every run, which keeps
  // timings comparable.
  std::mt19937 random(7);
  // List 0 depends on the next ten, so the walk reaches nearly everything.
  for (int j = 1; j <= 10; ++j) lists->GetListByIndex(0)->GetDependencies()->Add("L" + std::to_string(j), nullptr, false, true);
  // Starts at 10 because the ten edges of list 0 already count towards the 2,000.
  for (int e = 10; e < 2000; ++e) {
    const int from = int(random() % (count - 1));
    // The target always has a higher index than the source, so no cycle can arise. With from at
    // its highest, 498, the remainder is taken by 1 and to is 499, the last list; this is also why
    // from stops short of 499, where the divisor would be 0.
    const int to = from + 1 + int(random() % (count - from - 1));
    lists->GetListByIndex(from)->GetDependencies()->Add("L" + std::to_string(to), nullptr, false, true);
  }
  auto root = lists->GetListByIndex(0);
  std::size_t flattened = 0;
  for (auto _ : state) {
    flattened = TTargetDependencyResolver::FlattenDependenciesFor(root, lists).size();
    benchmark::DoNotOptimize(flattened);
  }
  state.counters["dependencies"] = double(flattened);
}
BENCHMARK(BM_FlattenWideProject)->Unit(benchmark::kMillisecond);

void BM_FlattenDiamond30(benchmark::State& state) {
  RegisterTypes();
  auto lists = std::make_shared<TTargetCollection>();
  auto top = AddList(*lists, "Top");
  const int levels = 30;
  for (int level = 0; level < levels; ++level) {
    for (const char* side : {"a", "b"}) AddList(*lists, "L" + std::to_string(level) + side);
  }
  top->GetDependencies()->Add("L0a", nullptr, false, true);
  top->GetDependencies()->Add("L0b", nullptr, false, true);
  // Stops at level 28, so the two lists of level 29 depend on nothing. Each list points to both
  // lists of the next level, which doubles the paths at each step: 2 reach level 0, 4 reach level
  // 1 and 2^30 reach level 29, over only 118 edges.
  for (int level = 0; level + 1 < levels; ++level) {
    for (const char* side : {"a", "b"}) {
      auto list = lists->GetListByTargetID("L" + std::to_string(level) + side);
      for (const char* next : {"a", "b"}) {
        list->GetDependencies()->Add("L" + std::to_string(level + 1) + next, nullptr, false, true);
      }
    }
  }
  std::size_t flattened = 0;
  for (auto _ : state) {
    flattened = TTargetDependencyResolver::FlattenDependenciesFor(top, lists).size();
    benchmark::DoNotOptimize(flattened);
  }
  state.counters["dependencies"] = double(flattened);
}
BENCHMARK(BM_FlattenDiamond30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
