// Burning: a 1 GB ISO file written to a pseudo-drive through the recorder library at 150 MB/s
// or more, with the heap (and the resident memory, the library's buffer included) under 64 MiB
// while it runs. Run with TMPDIR on a disc with room for
// 2 GiB.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "plugins/cdburner/disc/burn_disc_master.h"
#include "plugins/cdburner/disc/disc_master.h"
#include "plugins/cdburner/disc/disc_writer.h"
#include "plugins/cdburner/disc/file_image_stream.h"

namespace {

using namespace quillon;

// What the heap holds, the recorder library's buffers (taken with malloc) included.
std::size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The resident memory, which also counts the recorder library's buffer: it maps that outside
// the heap.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

constexpr std::size_t kIsoSize = std::size_t(1) << 30;

void MakeIso(const std::string& path) {
  std::vector<char> block(1 << 20);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = char((i * 2654435761u) >> 13);
  std::ofstream out(path, std::ios::binary);
  for (std::size_t written = 0; written < kIsoSize; written += block.size()) {
    block[0] = char(written >> 20);
    out.write(block.data(), std::streamsize(block.size()));
  }
}

void BM_BurnISO1GBToAPseudoDrive(benchmark::State& state) {
  BenchFolder folder;
  if (folder.Path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string iso = folder / "source.iso";
  MakeIso(iso);
  // The source on the disk first, so its write-back does not slow the burn that is timed.
  ::sync();
  const std::string drive = "stdio:" + (folder / "disc.img");
  int64_t bytes = 0;
  for (auto _ : state) {
    const std::size_t base = HeapInUse();
    const std::size_t residentBase = ResidentBytes();
    std::size_t growth = 0;
    std::size_t residentGrowth = 0;
    int percents = 0;
    int32_t lastPercent = 0;
    const std::unique_ptr<IDiscMaster> master = NewBurnDiscMaster({drive});
    std::unique_ptr<IDiscRecorder> recorder = master->CreateRecorder();
    recorder->InitializeDiscRecorder(drive);
    const std::unique_ptr<IDiscDataWriter> writer = recorder->CreateDataWriter();
    writer->SetUpdate([&](IDiscDataWriter&, const TDataWriterProgress& progress) {
      const std::size_t now = HeapInUse();
      if (now > base) growth = std::max(growth, now - base);
      const std::size_t resident = ResidentBytes();
      if (resident > residentBase) residentGrowth = std::max(residentGrowth, resident - residentBase);
      if (progress.TotalSectors <= 0) return;
      const auto percent =
          int32_t(std::lround(double(progress.WrittenSectors) / double(progress.TotalSectors) * 100.0));
      if (percent != lastPercent) {
        ++percents;
        lastPercent = percent;
      }
    });
    const std::unique_ptr<IDiscImageStream> stream = OpenFileImageStream(iso);
    writer->Write(*stream);
    bytes += stream->Size();
    state.counters["percent_steps"] = percents;
    state.counters["heap_growth_MiB"] = double(growth) / double(1 << 20);
    state.counters["resident_growth_MiB"] = double(residentGrowth) / double(1 << 20);
    state.PauseTiming();
    std::filesystem::remove(folder / "disc.img");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BurnISO1GBToAPseudoDrive)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
