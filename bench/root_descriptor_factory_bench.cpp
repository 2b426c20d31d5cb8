// The root of every expansion is built anew from the project: its cost with no project, with a
// project that has no data sets, and with ten property sets and ten file sets.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/core/expr/fake_fileset.h"
#include "../tests/core/expr/fake_property_set.h"
#include "../tests/core/project/fake_project.h"
#include "core/expr/descriptor.h"
#include "core/expr/root_descriptor_factory.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"

namespace quillon {
namespace {

class Sets : public IPropertySetService,
             public IPropertySetList,
             public IKWFileSetService,
             public IKWFileSetList,
             public std::enable_shared_from_this<Sets> {
 public:
  std::vector<std::shared_ptr<IPropertySet>> propertySets;
  std::vector<std::shared_ptr<IKWFileSet>> fileSets;

  std::shared_ptr<IPropertySetList> GetPropertySetList(const std::string&) override { return shared_from_this(); }
  std::shared_ptr<IPropertySet> GetPropertySetByName(const std::string&) override { return nullptr; }
  int GetPropertySetIndex(const std::string&) override { return -1; }
  std::shared_ptr<IPropertySet> GetPropertySetByIndex(int) override { return nullptr; }
  int Count() override { return static_cast<int>(propertySets.size()); }
  std::shared_ptr<IPropertySet> FindPropertySetByName(const std::string&) override { return nullptr; }
  std::shared_ptr<IPropertySet> PropertySets(int i) override { return propertySets[static_cast<std::size_t>(i)]; }

  std::shared_ptr<IKWFileSetList> GetFileSetList() override { return shared_from_this(); }
  std::shared_ptr<IKWFileSet> GetFileSetByName(const std::string&) override { return nullptr; }
  int GetFileSetIndex(const std::string&) override { return -1; }
  std::shared_ptr<IKWFileSet> GetFileSetByIndex(int) override { return nullptr; }
  int GetCount() override { return static_cast<int>(fileSets.size()); }
  std::shared_ptr<IKWFileSet> GetFileSet(int i) override { return fileSets[static_cast<std::size_t>(i)]; }
  std::shared_ptr<IKWFileSet> FindFileSetByName(const std::string&) override { return nullptr; }
};

void BM_RootWithoutProject(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TRootDescriptorFactory::For_Runtime(nullptr));
}
BENCHMARK(BM_RootWithoutProject);

void BM_RootOfProject(benchmark::State& state) {
  auto project = std::make_shared<testing::FakeProject>("/work/build.kwp");
  auto sets = std::make_shared<Sets>();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    sets->propertySets.push_back(std::make_shared<testing::FakePropertySet>(
        "Version" + std::to_string(i), std::vector<std::pair<std::string, std::string>>{}));
    sets->fileSets.push_back(std::make_shared<testing::FakeFileSet>("Sources" + std::to_string(i)));
  }
  project->SetPropertySetService(sets);
  project->SetFileSetAPI(sets);
  for (auto _ : state) benchmark::DoNotOptimize(TRootDescriptorFactory::For_Runtime(project));
  state.SetLabel(std::to_string(count) + " property sets and " + std::to_string(count) + " file sets");
}
BENCHMARK(BM_RootOfProject)->Arg(0)->Arg(10);

}  // namespace
}  // namespace quillon
