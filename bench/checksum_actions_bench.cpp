// Calculate File MD5 of a 1 GiB file beside md5sum, and Calculate File CRC32 of the same file,
// on a warm cache, each with the heap's peak while it runs. Run with TMPDIR on a disc with
// room for 1 GiB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../tests/core/actions/fake_action_context.h"
#include "bench_action.h"
#include "bench_folder.h"
#include "heap_counter.h"
#include "plugins/file/checksums/file_crc_action.h"
#include "plugins/file/checksums/file_md5_action.h"
#include "run_tool.h"

namespace quillon {
namespace {

constexpr int64_t kFileBytes = int64_t{1} << 30;

// 1 GiB of varied bytes, written once for the program and read once so the cache holds it.
struct BigFile {
  BigFile() {
    const int fd = ::open(Name().c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) return;
    std::vector<char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = char((i * 2654435761u) >> 13);
    for (int64_t written = 0; written < kFileBytes; written += int64_t(block.size())) {
      block[0] = char(written >> 20);
      if (::write(fd, block.data(), block.size()) != ssize_t(block.size())) break;
    }
    ::close(fd);
    bench::RunTool({"cat", Name()});
  }
  std::string Name() const { return folder / "big.bin"; }
  BenchFolder folder;
};

const BigFile& TheBigFile() {
  static BigFile file;
  return file;
}

template <class A>
std::shared_ptr<A> ChecksumAction(const std::shared_ptr<bench::TBenchProject>& project, const std::string& file) {
  auto action = bench::MakeAction<A>(project);
  bench::SetStored(*action, "FileName", file);
  return action;
}

template <class A>
void RunChecksum(benchmark::State& state) {
  const std::string file = TheBigFile().Name();
  auto project = std::make_shared<bench::TBenchProject>();
  auto action = ChecksumAction<A>(project, file);
  std::size_t most = 0;
  for (auto _ : state) {
    auto context = std::make_shared<TFakeActionContext>();
    const std::size_t base = heap_counter::StartHeapWatch();
    action->StartAction(context);
    const bool result = action->DoExecute();
    action->EndAction(result);
    most = std::max(most, heap_counter::HeapGrowthSince(base));
    if (!result) state.SkipWithError("the checksum failed");
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
  state.counters["heap_peak_KiB"] = double(most) / 1024;
}

void BM_FileMD5Action(benchmark::State& state) { RunChecksum<TKWFileMD5Action>(state); }
BENCHMARK(BM_FileMD5Action)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Md5sum(benchmark::State& state) {
  const std::string file = TheBigFile().Name();
  for (auto _ : state) {
    if (!bench::RunTool({"md5sum", file})) state.SkipWithError("md5sum failed");
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FileCRC32Action(benchmark::State& state) { RunChecksum<TKWFileCRCAction>(state); }
BENCHMARK(BM_FileCRC32Action)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace quillon
