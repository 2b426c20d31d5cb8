// The file and directory actions beside the system's own tools on a warm cache: a recursive
// Copy File(s) of 10,000 small files in 100 folders beside cp -r, Copy File(s) of one 1 GiB file
// beside cp, and Delete Directory of 100,000 files in 1,000 folders beside rm -rf, with the
// heap's peak during the deletion. Run with TMPDIR on a disc with room for 2 GiB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_action.h"
#include "bench_folder.h"
#include "heap_counter.h"
#include "plugins/file/files/copy_files_action.h"
#include "plugins/file/files/directory_actions.h"
#include "run_tool.h"

namespace quillon {
namespace {

// Each timing of an action stands next to one of the tool doing the same work on files of the same
// shape, so that the two rows can be compared. The copy pairs share a source that is built on
// first use and kept for the rest of the program, while the deletion pair writes its tree anew in
// each iteration. Copies are removed between iterations with the clock stopped, because a target
// left in place would change the work of the next run.
constexpr int kCopyFolders = 100;
constexpr int kCopyFilesEach = 100;  // 10,000 small files
constexpr int64_t kBigBytes = int64_t{1} << 30;
constexpr int kDeleteFolders = 1000;
constexpr int kDeleteFilesEach = 100;  // 100,000 files

// A file that can't be opened is left out without a word; BM_CopyTreeWithTheAction then notices it
// by its count of affected files.
void WriteFile(const std::string& name, size_t bytes) {
  const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (fd < 0) return;
  const std::string text(bytes, 'x');
  (void)!::write(fd, text.data(), text.size());
  ::close(fd);
}

// folders folders of files files each, small, below folder.
void MakeTree(const std::string& folder, int folders, int files) {
  std::filesystem::create_directories(folder);
  for (int f = 0; f < folders; ++f) {
    const std::string sub = folder + "/dir" + std::to_string(f);
    std::filesystem::create_directory(sub);
    // Sizes run from 100 to 400 bytes in steps of 50 and then start again: i = 6 gives 400, i = 7
    // gives 100.
    for (int i = 0; i < files; ++i) WriteFile(sub + "/file" + std::to_string(i) + ".txt", 100 + (i % 7) * 50);
  }
}

// A missing path is no error for remove_all, and the error_code overload reports other failures
// without throwing.
void Remove(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

struct CopyTree {
  CopyTree() { MakeTree(folder / "source", kCopyFolders, kCopyFilesEach); }
  BenchFolder folder;
};

// Built by the first benchmark that asks for it, ahead of its timed loop; a run filtered to other
// benchmarks never writes these files.
CopyTree& TheCopyTree() {
  static CopyTree tree;
  return tree;
}

void BM_CopyTreeWithTheAction(benchmark::State& state) {
  const CopyTree& tree = TheCopyTree();
  auto project = std::make_shared<bench::TBenchProject>();
  auto action = bench::MakeAction<TCopyFilesAction>(project);
  action->SetFileSpec(tree.folder / "source/*");
  action->SetTarget(tree.folder / "target");
  action->SetRecurse(true);
  action->SetForce(true);
  action->SetLogFilesAffected(state.range(0) != 0);
  for (auto _ : state) {
    // Success alone isn't enough: the action must also have counted 100 * 100 = 10,000 files. The
    // same action object runs in every iteration, so the count has to start anew with each run; a
    // running total would read 20,000 on the second.
    if (!bench::RunAction(*action) || action->GetFilesAffected() != kCopyFolders * kCopyFilesEach) {
      state.SkipWithError("copy failed");
    }
    state.PauseTiming();
    Remove(tree.folder / "target");
    state.ResumeTiming();
  }
  state.counters["files"] = kCopyFolders * kCopyFilesEach;
}
// With a log line per file (as projects run it) and without.
BENCHMARK(BM_CopyTreeWithTheAction)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyTreeWithCpR(benchmark::State& state) {
  const CopyTree& tree = TheCopyTree();
  for (auto _ : state) {
    // The target must not exist here: cp -r would then copy to target/source instead of making
    // target the copy.
    if (!bench::RunTool({"cp", "-r", tree.folder / "source", tree.folder / "target"})) state.SkipWithError("cp failed");
    state.PauseTiming();
    Remove(tree.folder / "target");
    state.ResumeTiming();
  }
}
// The tool works in a process of its own, whose CPU time isn't the benchmark's, so only the wall
// clock can compare it with the action.
BENCHMARK(BM_CopyTreeWithCpR)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

struct BigFile {
  BigFile() {
    const int fd = ::open(Source().c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    std::vector<uint64_t> block((1 << 20) / sizeof(uint64_t));
    // The fixed seed gives the same bytes in every run, and random data leaves a compressing file
    // system nothing to save.
    std::mt19937_64 random(11);
    for (int64_t written = 0; fd >= 0 && written < kBigBytes; written += 1 << 20) {
      for (uint64_t& word : block) word = random();
      if (::write(fd, block.data(), 1 << 20) != 1 << 20) break;
    }
    if (fd >= 0) ::close(fd);
  }
  std::string Source() const { return folder / "big.bin"; }
  std::string Target() const { return folder / "copy.bin"; }
  // Removes the last copy and puts what waits on the disc, so no run pays for the one before.
  void Settle() const {
    ::unlink(Target().c_str());
    // syncfs takes any descriptor on the file system to flush; the folder serves, as the copy
    // itself has just been unlinked.
    const int fd = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
      ::syncfs(fd);
      ::close(fd);
    }
  }
  BenchFolder folder;
};

BigFile& TheBigFile() {
  static BigFile file;
  return file;
}

void BM_CopyOneGiBWithTheAction(benchmark::State& state) {
  const BigFile& file = TheBigFile();
  auto project = std::make_shared<bench::TBenchProject>();
  auto action = bench::MakeAction<TCopyFilesAction>(project);
  action->SetFileSpec(file.Source());
  action->SetTarget(file.Target());
  // Flushes the source too, which the constructor may have written only a moment ago; otherwise
  // the first copy would compete with that write-back.
  file.Settle();
  for (auto _ : state) {
    if (!bench::RunAction(*action)) state.SkipWithError("copy failed");
    state.PauseTiming();
    file.Settle();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kBigBytes);
}
BENCHMARK(BM_CopyOneGiBWithTheAction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyOneGiBWithCp(benchmark::State& state) {
  const BigFile& file = TheBigFile();
  file.Settle();
  for (auto _ : state) {
    if (!bench::RunTool({"cp", file.Source(), file.Target()})) state.SkipWithError("cp failed");
    state.PauseTiming();
    file.Settle();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kBigBytes);
}
BENCHMARK(BM_CopyOneGiBWithCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DeleteTreeWithTheAction(benchmark::State& state) {
  BenchFolder folder;
  auto project = std::make_shared<bench::TBenchProject>();
  auto action = bench::MakeAction<TDeleteDirectoryAction>(project);
  action->FileOrDirectory = folder / "tree";
  action->DeleteTree = true;
  std::size_t most = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MakeTree(folder / "tree", kDeleteFolders, kDeleteFilesEach);
    state.ResumeTiming();
    // The watch starts after MakeTree, so the strings built for 100,000 file names don't count as
    // the action's memory. The largest growth of the iterations is kept, not their sum.
    const std::size_t base = heap_counter::StartHeapWatch();
    if (!bench::RunAction(*action)) state.SkipWithError("deletion failed");
    most = std::max(most, heap_counter::HeapGrowthSince(base));
  }
  state.counters["heap_peak_KiB"] = double(most) / 1024;
}
BENCHMARK(BM_DeleteTreeWithTheAction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DeleteTreeWithRmRf(benchmark::State& state) {
  BenchFolder folder;
  for (auto _ : state) {
    state.PauseTiming();
    MakeTree(folder / "tree", kDeleteFolders, kDeleteFilesEach);
    state.ResumeTiming();
    if (!bench::RunTool({"rm", "-rf", folder / "tree"})) state.SkipWithError("rm failed");
  }
}
BENCHMARK(BM_DeleteTreeWithRmRf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace quillon
