// Exclusive use of a project object: the uncontended acquire and release that every list,
// property-set and file-set action pays around its work.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/project/project_object_list_impl.h"
#include "core/project/project_object_service.h"

namespace {

class TBenchObject : public quillon::IProjectObject {
 public:
  explicit TBenchObject(std::string name) : name_(std::move(name)) {}
  std::string Get_Category() override { return "ListObject"; }
  std::string Get_Name() override { return name_; }
  void Set_Name(const std::string& value) override { name_ = value; }
  void Reset() override {}

 private:
  std::string name_;
};

}  // namespace

// One acquire and release through the project's service, with range(0) objects listed and the
// wanted one last.
static void BM_AcquireRelease(benchmark::State& state) {
  auto list = std::make_shared<quillon::TKWProjectObjectList>();
  for (int i = 0; i < state.range(0); ++i) list->AddObject(std::make_shared<TBenchObject>("Queue" + std::to_string(i)));
  quillon::TKWProjectObjectServiceImpl service(list);
  const std::string name = "Queue" + std::to_string(state.range(0) - 1);
  for (auto _ : state) {
    auto object = service.AquireProjectObject(name, "ListObject");
    service.ReleaseObject(object);
    benchmark::DoNotOptimize(object);
  }
}
BENCHMARK(BM_AcquireRelease)->Arg(1)->Arg(10)->Arg(50);
