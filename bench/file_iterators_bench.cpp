// The File/Fileset Iterator's search and its refresh pass, and FileSet Copy/Move, beside the
// system's tools on a warm cache: a recursive "*.txt" search of 100,000 files in 5,000 folders
// beside find -name, a refresh pass over 10,000 items, and a copy of a set of 10,000 small
// files beside cp -r. Run with TMPDIR on a disc, not in memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "core/ioc/core_ioc.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/filesets/fileset_object.h"
#include "core/variables/filesets/fileset_part_interfaces.h"
#include "platform/filesystem/file_system.h"
#include "plugins/file/filesets/fileset_copy_move_action.h"
#include "plugins/file/iterators/file_pattern_search.h"
#include "plugins/file/iterators/fileset_items.h"
#include "run_tool.h"

// A named namespace: the benchmarks of a debug build compile in batches.
namespace file_iterators_bench {

using namespace quillon;

// The search and the set copy are each timed against a tool on the same files, while the refresh
// pass works on lists of names in memory and touches no disc. Two fixtures, a tree to search and a
// source to copy, are built on first use and then shared by the benchmarks that need them. The
// copy source also sets up the file-set types and fills its set once, so neither is part of a
// timing. Both copy benchmarks write to the same target and clear it before each iteration.
constexpr int kTopFolders = 50;
constexpr int kSubFoldersEach = 99;  // 50 + 50 * 99 = 5,000 folders
constexpr int kFilesEach = 20;       // 100,000 files, a fifth of them "*.bak"
constexpr int kCopyFiles = 10000;    // in 100 folders

// The content is the start of the file's own path, 0 to 63 bytes of it: a path of 70 characters
// gives 6 bytes, one of 64 an empty file.
void WriteSmallFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (fd < 0) return;
  (void)!::write(fd, name.data(), name.size() % 64);
  ::close(fd);
}

class SearchTree {
 public:
  SearchTree() {
    if (folder_.Path().empty()) return;
    for (int t = 0; t < kTopFolders; ++t) {
      const std::string top = folder_ / ("top" + std::to_string(t));
      Fill(top);
      // The top folder has to be filled first, as create_directory makes only the last level of a
      // path.
      for (int s = 0; s < kSubFoldersEach; ++s) Fill(top + "/sub" + std::to_string(s));
    }
  }
  const std::string& Path() const { return folder_.Path(); }

 private:
  static void Fill(const std::string& folder) {
    std::filesystem::create_directory(folder);
    for (int f = 0; f < kFilesEach; ++f) {
      // Of the numbers 0 to 19, four (0, 5, 10 and 15) become ".bak", which leaves 16 files per
      // folder for the search to find.
      WriteSmallFile(folder + "/file" + std::to_string(f) + (f % 5 == 0 ? ".bak" : ".txt"));
    }
  }
  BenchFolder folder_;
};

const SearchTree& TheSearchTree() {
  static SearchTree tree;
  return tree;
}

void BM_FileIteratorSearch(benchmark::State& state) {
  const SearchTree& tree = TheSearchTree();
  TFilePatternSearchOptions options;
  options.Recurse = true;
  // Nothing sets this flag, so no search is cut short.
  const std::atomic<bool> stop{false};
  std::size_t found = 0;
  for (auto _ : state) {
    // A new list each time, so that the cost of growing it belongs to every search alike.
    std::vector<std::string> items;
    TFilePatternSearch(LocalFileSystem(), options, stop).Run(tree.Path() + "/*.txt", items);
    found = items.size();
    benchmark::DoNotOptimize(items.data());
  }
  // Evaluated from left to right in whole numbers: 50 * 100 * 20 = 100,000, times 4 is 400,000,
  // divided by 5 is 80,000. Written as (4 / 5) the factor would be 0.
  if (found != std::size_t(kTopFolders * (1 + kSubFoldersEach) * kFilesEach * 4 / 5)) state.SkipWithError("missed");
  state.counters["files"] = double(found);
}
BENCHMARK(BM_FileIteratorSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindByName(benchmark::State& state) {
  const SearchTree& tree = TheSearchTree();
  for (auto _ : state) {
    if (!bench::RunTool({"find", tree.Path(), "-name", "*.txt"})) state.SkipWithError("find failed");
  }
}
BENCHMARK(BM_FindByName)->Unit(benchmark::kMillisecond)->UseRealTime();

// A refresh after the first of 10,000 passes that finds 100 files gone and 100 new.
void BM_RefreshPass(benchmark::State& state) {
  std::vector<std::string> items;
  std::vector<std::string> fresh;
  for (int i = 0; i < 10000; ++i) {
    items.push_back("/data/project/src/folder" + std::to_string(i / 100) + "/File" + std::to_string(i) + ".txt");
    // One name in a hundred differs, at i = 50, 150 and so on; the others equal the item just
    // added at the same position. For i = 150, File150.txt in src/folder1 gives way to
    // new/file150.txt.
    fresh.push_back(i % 100 == 50 ? "/data/project/new/file" + std::to_string(i) + ".txt" : items.back());
  }
  for (auto _ : state) {
    // Each merge gets its own copy and so starts from the same 10,000 items, whatever the last one
    // did to its list. The copying is timed with it.
    std::vector<std::string> list = items;
    const TItemMerge merge = MergeRefreshedItems(list, 1, fresh);
    benchmark::DoNotOptimize(merge);
  }
}
BENCHMARK(BM_RefreshPass)->Unit(benchmark::kMillisecond);

class CopySource {
 public:
  CopySource() {
    if (folder_.Path().empty()) return;
    for (int d = 0; d < 100; ++d) {
      const std::string dir = Source() + "/d" + std::to_string(d);
      std::filesystem::create_directories(dir);
      for (int f = 0; f < kCopyFiles / 100; ++f) WriteSmallFile(dir + "/f" + std::to_string(f) + ".txt");
    }
    TCoreIoC::ReleaseSingletons();
    // The file-set types must be registered before Resolve can supply one, and the cast below
    // needs that object to be a TKWFileSetObject.
    RegisterCoreFileSets();
    set_ = std::dynamic_pointer_cast<TKWFileSetObject>(TCoreIoC::Resolve<IKWFileSet>());
    set_->SetBaseDirectory(Source());
    auto pattern = set_->GetPatternList()->AddFileSetPattern();
    pattern->SetItem("*.txt");
    pattern->SetRecurse(true);
    pattern->SetIncludedAttributes(TIncludedAttributes::FilesOnly);
    set_->RefreshFileSet(nullptr);
  }
  std::string Source() const { return folder_ / "source"; }
  std::string Target() const { return folder_ / "target"; }
  TKWFileSetObject& Set() { return *set_; }

 private:
  BenchFolder folder_;
  std::shared_ptr<TKWFileSetObject> set_;
};

CopySource& TheCopySource() {
  static CopySource source;
  return source;
}

// The operation itself, without a run around it.
class TBenchCopy : public TKWFileSetCopyMoveAction {
 public:
  bool CopySet(IKWFileSet& set) { return DoFileSetOperation(set); }
};

void BM_FileSetCopy(benchmark::State& state) {
  CopySource& source = TheCopySource();
  auto action = std::make_shared<TBenchCopy>();
  action->SetDestinationFolder(source.Target());
  // The target is gone before each copy, so there is nothing to overwrite in these runs.
  action->SetOverwriteMode(owOverwrite);
  for (auto _ : state) {
    state.PauseTiming();
    // Clearing at the start also removes what the other copy benchmark left behind. A missing
    // target is no error here. The sync that follows keeps the write-back of earlier files out of
    // the next timing.
    std::filesystem::remove_all(source.Target());
    ::sync();
    state.ResumeTiming();
    if (!action->CopySet(source.Set())) state.SkipWithError("copy failed");
  }
  state.counters["files"] = source.Set().GetCount();
}
BENCHMARK(BM_FileSetCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyRecursively(benchmark::State& state) {
  CopySource& source = TheCopySource();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(source.Target());
    ::sync();
    state.ResumeTiming();
    if (!bench::RunTool({"cp", "-r", source.Source(), source.Target()})) state.SkipWithError("cp failed");
  }
}
BENCHMARK(BM_CopyRecursively)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace file_iterators_bench
