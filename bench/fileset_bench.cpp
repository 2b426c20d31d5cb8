// Refreshing a file set over a large tree on a warm cache: 100,000 files in 5,000 folders,
// made once in a temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "core/ioc/core_ioc.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/filesets/fileset_object.h"
#include "core/variables/filesets/fileset_part_interfaces.h"

namespace {

using namespace quillon;

// A file set is set up once over the shared tree and then refreshed again and again, first plain,
// then with an exclude pattern and a natural sort by name. Both benchmarks go through Refresh,
// which takes the set from NewFileSet and leaves only the repeated refresh on the clock. The
// tree's constructor also registers the file-set types, so the tree has to be asked for before a
// set is resolved.
constexpr int kTopFolders = 50;
constexpr int kSubFoldersEach = 99;  // 50 + 50 * 99 = 5,000 folders
constexpr int kFilesEach = 20;       // 100,000 files

class Tree {
 public:
  Tree() {
    if (folder_.Path().empty()) return;
    for (int t = 0; t < kTopFolders; ++t) {
      const std::string top = folder_ / ("top" + std::to_string(t));
      MakeFolder(top);
      for (int s = 0; s < kSubFoldersEach; ++s) MakeFolder(top + "/sub" + std::to_string(s));
    }
    TCoreIoC::ReleaseSingletons();
    RegisterCoreFileSets();
  }
  const std::string& Path() const { return folder_.Path(); }

 private:
  static void MakeFolder(const std::string& folder) {
    std::filesystem::create_directory(folder);
    for (int f = 0; f < kFilesEach; ++f) {
      // Every fifth file is a ".bak", 4 in each folder and 20,000 in all, for the exclude pattern
      // to work on.
      const std::string name = folder + "/file" + std::to_string(f) + (f % 5 == 0 ? ".bak" : ".txt");
      const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
      if (fd >= 0) {
        (void)!::write(fd, name.data(), name.size() % 64);
        ::close(fd);
      }
    }
  }

  BenchFolder folder_;
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

std::shared_ptr<TKWFileSetObject> NewFileSet(const std::string& exclude, TFileSetSorting sortBy) {
  const std::string& base = TheTree().Path();  // registers the file sets on first use
  auto fileSet = std::dynamic_pointer_cast<TKWFileSetObject>(TCoreIoC::Resolve<IKWFileSet>());
  fileSet->SetBaseDirectory(base);
  auto pattern = fileSet->GetPatternList()->AddFileSetPattern();
  // Each name in the tree contains a dot, so this mask fits all 100,000 files even if the dot is
  // taken literally.
  pattern->SetItem("*.*");
  pattern->SetRecurse(true);
  pattern->SetIncludedAttributes(TIncludedAttributes::FilesOnly);
  // An empty string means no exclude pattern at all, rather than a pattern with an empty item.
  if (!exclude.empty()) fileSet->GetExcludePatternList()->AddFileSetPattern()->SetItem(exclude);
  fileSet->SetSortBy(sortBy);
  fileSet->SetSortAscending(true);
  return fileSet;
}

void Refresh(benchmark::State& state, const std::string& exclude, TFileSetSorting sortBy) {
  auto fileSet = NewFileSet(exclude, sortBy);
  fileSet->RefreshFileSet(nullptr);  // warms the cache
  for (auto _ : state) {
    fileSet->RefreshFileSet(nullptr);
    benchmark::DoNotOptimize(fileSet->GetCount());
  }
  // Taken from the last refresh, so a change in what the patterns select shows up beside the time.
  state.counters["files"] = fileSet->GetCount();
}

void BM_RefreshAllFiles(benchmark::State& state) { Refresh(state, "", fsNone); }
BENCHMARK(BM_RefreshAllFiles)->Unit(benchmark::kMillisecond);

void BM_RefreshExcludingAndSortingByName(benchmark::State& state) { Refresh(state, "*.bak", fsNameNatural); }
BENCHMARK(BM_RefreshExcludingAndSortingByName)->Unit(benchmark::kMillisecond);

}  // namespace
