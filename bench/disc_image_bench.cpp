// Disc images: a tree of 100,000 files laid out without touching the disk in under 2 s, and a
// 1 GB image built and written to a local file at 150 MB/s or more, with at most 101 progress
// messages and the heap under 64 MiB while it runs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "plugins/cdburner/disc/image_tree.h"
#include "plugins/cdburner/image_builder.h"
#include "plugins/cdburner/image_file_writer.h"

namespace {

using namespace quillon;

// The tree is built and destroyed within each pass, so freeing its 100,000 entries is timed too.
// Each entry is given its size directly, along with a source path that need not exist.
void BM_DiscImageTree100kFiles(benchmark::State& state) {
  for (auto _ : state) {
    TImageTree tree;
    for (int folder = 0; folder < 100; ++folder) {
      const std::string path = "\\Folder " + std::to_string(folder);
      tree.AddFolder(path);
      for (int file = 0; file < 1000; ++file) {
        tree.AddFile(path + "\\File " + std::to_string(file) + ".dat", TImageFile{"/nowhere", 1024, std::nullopt, std::nullopt});
      }
    }
    benchmark::DoNotOptimize(tree.FileCount());
  }
  // Written out by hand as 100 folders times 1,000 files, so it must change together with the
  // loops.
  state.counters["files"] = 100000;
}
BENCHMARK(BM_DiscImageTree100kFiles)->Unit(benchmark::kMillisecond);

// In glibc, uordblks covers the allocated space in the arenas, while large blocks mapped on their
// own are counted only in hblkhd. Both are needed, or big buffers would go unseen.
std::size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Counts the progress messages and samples the heap at each of them.
class TCountingHost final : public IDiscBuildHost {
 public:
  explicit TCountingHost(std::size_t base) : base_(base) {}
  // Plain messages take a heap sample but are not added to Progress, which counts SendProgress
  // calls only.
  void SendMessage(const std::string&, TStatusTag) override { Sample(); }
  void SendProgress(const std::string&, int32_t) override {
    ++Progress;
    Sample();
  }
  // Reports success with the text unchanged, so paths and names reach the image builder exactly as
  // the benchmark wrote them.
  bool TryExpandExpression(const std::string&, const std::string& value, std::string& result, bool) override {
    result = value;
    return true;
  }
  void Sample() {
    const std::size_t now = HeapInUse();
    // The comparison guards the unsigned subtraction, which would wrap to a huge number if the
    // heap had shrunk below the base. The peak is only as fine as the messages: growth that comes
    // and goes between two of them is missed.
    if (now > base_) PeakGrowth = std::max(PeakGrowth, now - base_);
  }
  int Progress = 0;
  std::size_t PeakGrowth = 0;

 private:
  std::size_t base_;
};

constexpr int kSourceFiles = 64;
constexpr std::size_t kSourceFileSize = std::size_t(16) << 20;  // 64 x 16 MiB = 1 GiB

// Writes the same 1 MiB pattern 16 times to each file. The first byte of each block is the file's
// number, so no two files are alike.
void MakeSources(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::vector<char> block(1 << 20);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = char((i * 2654435761u) >> 13);
  for (int f = 0; f < kSourceFiles; ++f) {
    std::ofstream out(folder + "/part" + std::to_string(f) + ".bin", std::ios::binary);
    for (std::size_t written = 0; written < kSourceFileSize; written += block.size()) {
      block[0] = char(f);
      out.write(block.data(), std::streamsize(block.size()));
    }
  }
}

void BM_CreateISO1GB(benchmark::State& state) {
  BenchFolder folder;
  if (folder.Path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  MakeSources(folder / "src");
  int64_t bytes = 0;
  for (auto _ : state) {
    // The base is taken before params exists, so whatever the parameters and the build allocate
    // counts as growth.
    TCountingHost host(HeapInUse());
    TCreateFileSystemParams params;
    // A plain pointer to a local object. The host is declared before params and so is destroyed
    // after it.
    params.Action = &host;
    params.FileSystems = 3;
    params.VolumeName = "BENCH";
    // The "*.bin" mask has to match the names MakeSources gives its files, such as part0.bin.
    params.FileList.Add("\"FOLDER\",\"\",\"" + (folder / "src") + "\",\"*.bin\",\"NO\",\"\\Data\",\"NO\"");
    // The image is written only if the file system was made, since the second call works on the
    // params the first one was given. TotalBlocks and BlockSize are read after both succeed.
    if (!CreateMediaFileSystem(params) || !WriteImageFile(params, folder / "out.iso")) {
      state.SkipWithError("the image could not be made");
      return;
    }
    bytes += int64_t(params.TotalBlocks) * params.BlockSize;
    // Lets go of the stream before out.iso is removed and before the next pass builds its own.
    params.DataStream.reset();
    state.counters["progress_messages"] = host.Progress;
    state.counters["heap_growth_MiB"] = double(host.PeakGrowth) / double(1 << 20);
    state.PauseTiming();
    std::filesystem::remove(folder / "out.iso");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(bytes);
}
// Real time is used because CPU time would leave out the waiting for the disk. Two passes are
// fixed, as each handles a whole gigabyte.
BENCHMARK(BM_CreateISO1GB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
