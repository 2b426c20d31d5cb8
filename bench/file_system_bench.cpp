// The file-system layer against the system's own tools on a warm cache: a 1 GiB copy beside
// cp (with the heap's peak during the layer's copy), and a search by mask with attributes of
// 100,000 files in 5,000 folders beside find -printf '%s %T@'. Run with TMPDIR on a disc with
// room for 2 GiB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "heap_counter.h"
#include "core/utils/file_search.h"
#include "platform/filesystem/file_system.h"
#include "run_tool.h"

namespace {

using namespace quillon;

// A copy and a masked search go straight through IFileSystem, without an action around them, and
// each is timed beside a tool on the same files. The large source file and the tree are separate
// fixtures, each built when first asked for and kept until the program ends. The copy benchmarks
// settle the disc before the loop and after every copy, off the clock. The search adds up what it
// finds, which both keeps the compiler from dropping the work and lets the benchmark check that no
// file was missed.
constexpr int64_t kCopyBytes = int64_t{1} << 30;
constexpr int kTopFolders = 50;
constexpr int kSubFoldersEach = 99;  // 50 + 50 * 99 = 5,000 folders
constexpr int kFilesEach = 20;       // 100,000 files, a fifth of them "*.bak"

class Source {
 public:
  Source() {
    if (folder_.Path().empty()) return;
    const int fd = ::open(Path().c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    std::vector<uint64_t> block((1 << 20) / sizeof(uint64_t));
    std::mt19937_64 random(7);
    // 1,024 rounds of 1 MiB make up the 1 GiB. A failed open skips the loop, and a short write
    // ends it.
    for (int64_t written = 0; fd >= 0 && written < kCopyBytes; written += 1 << 20) {
      for (uint64_t& word : block) word = random();
      if (::write(fd, block.data(), 1 << 20) != 1 << 20) break;
    }
    if (fd >= 0) ::close(fd);
  }
  std::string Path() const { return folder_ / "source"; }
  std::string Target() const { return folder_ / "target"; }

  // Removes the last copy and puts what is waiting on the disc, so that no run pays for the
  // one before it.
  void Settle() const {
    ::unlink(Target().c_str());
    // The descriptor only tells syncfs which file system to flush, so opening the folder for
    // reading is enough.
    const int fd = ::open(folder_.Path().c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
      ::syncfs(fd);
      ::close(fd);
    }
  }

 private:
  BenchFolder folder_;
};

Source& TheSource() {
  static Source source;
  return source;
}

void BM_CopyOneGiBThroughTheLayer(benchmark::State& state) {
  const Source& source = TheSource();
  IFileSystem& layer = LocalFileSystem();
  std::size_t most = 0;
  source.Settle();
  for (auto _ : state) {
    const std::size_t base = heap_counter::StartHeapWatch();
    // CopyFile returns 0 on success; other values count as a failed copy.
    if (layer.CopyFile(source.Path(), source.Target(), {}) != 0) state.SkipWithError("copy failed");
    // Read before Settle runs, because Settle builds path strings of its own that aren't part of
    // the copy.
    most = std::max(most, heap_counter::HeapGrowthSince(base));
    state.PauseTiming();
    source.Settle();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kCopyBytes);
  state.counters["heap_peak_KiB"] = double(most) / 1024;
}
BENCHMARK(BM_CopyOneGiBThroughTheLayer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyOneGiBWithCp(benchmark::State& state) {
  const Source& source = TheSource();
  source.Settle();
  for (auto _ : state) {
    if (!bench::RunTool({"cp", source.Path(), source.Target()})) state.SkipWithError("cp failed");
    state.PauseTiming();
    source.Settle();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kCopyBytes);
}
BENCHMARK(BM_CopyOneGiBWithCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

class Tree {
 public:
  Tree() {
    if (folder_.Path().empty()) return;
    for (int t = 0; t < kTopFolders; ++t) {
      const std::string top = folder_ / ("top" + std::to_string(t));
      // The parent must exist before its subfolders, since create_directory doesn't make missing
      // parents.
      MakeFolder(top);
      for (int s = 0; s < kSubFoldersEach; ++s) MakeFolder(top + "/sub" + std::to_string(s));
    }
  }
  const std::string& Path() const { return folder_.Path(); }

 private:
  static void MakeFolder(const std::string& folder) {
    std::filesystem::create_directory(folder);
    for (int f = 0; f < kFilesEach; ++f) {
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

// The walk a recursive file action makes: the folder's matches with their attributes, then its
// folders (never through a link).
void Search(IFileSystem& layer, const std::string& folder, int64_t& files, int64_t& bytes, uint32_t& attributes) {
  std::vector<TFileEntry> found;
  if (SearchFolder(layer, folder, "*.txt", found) != 0) return;
  for (const TFileEntry& entry : found) {
    // A folder whose name fits the mask isn't counted as a file, but the second listing below
    // still finds it and descends into it.
    if (entry.Kind == TEntryKind::Directory) continue;
    ++files;
    bytes += entry.Size;
    attributes |= entry.Attributes;
  }
  std::vector<TFileEntry> entries;
  // A second listing is needed because the mask hides the folders: "sub3" doesn't match "*.txt".
  // It asks only for the kinds of the entries, as sizes and attributes play no part in the
  // descent.
  if (layer.ListFolder(folder, entries, TListDetail::Kinds, {}) != 0) return;
  SortInSearchOrder(entries);
  for (const TFileEntry& entry : entries) {
    // A link to a folder higher up would otherwise lead the recursion round in a circle.
    if (entry.Kind == TEntryKind::Directory && !entry.IsLink) {
      Search(layer, folder + "/" + entry.Name, files, bytes, attributes);
    }
  }
}

void BM_SearchByMaskThroughTheLayer(benchmark::State& state) {
  const Tree& tree = TheTree();
  int64_t files = 0;
  for (auto _ : state) {
    // Zeroed for each pass, so that the check after the loop sees the count of the last pass,
    // 5,000 folders * 16 files = 80,000, and not a sum over passes.
    files = 0;
    int64_t bytes = 0;
    uint32_t attributes = 0;
    Search(LocalFileSystem(), tree.Path(), files, bytes, attributes);
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(attributes);
  }
  if (files != kTopFolders * (1 + kSubFoldersEach) * kFilesEach * 4 / 5) state.SkipWithError("files missed");
  state.counters["files"] = double(files);
}
BENCHMARK(BM_SearchByMaskThroughTheLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchByMaskWithFind(benchmark::State& state) {
  const Tree& tree = TheTree();
  for (auto _ : state) {
    // Printing size and modification time makes find read the attributes of each match, as the
    // layer's search does; with -name alone it could do without them.
    if (!bench::RunTool({"find", tree.Path(), "-name", "*.txt", "-printf", "%s %T@\n"})) state.SkipWithError("find failed");
  }
}
BENCHMARK(BM_SearchByMaskWithFind)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
