// Throughput of the file utilities over large files: CRC-32, buffered text writing and
// line-by-line reading.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/base/stream.h"
#include "core/utils/buffered_text_file_builder.h"
#include "core/utils/encodings.h"
#include "core/utils/file_info.h"
#include "core/utils/stream_reader.h"
#include "bench_folder.h"

namespace {

// A scratch folder for the benchmark's files, removed at exit.
using Scratch = BenchFolder;

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

constexpr std::size_t kLargeFile = 256u << 20;

// Lines of mixed text: mostly ASCII with some two- and three-byte characters.
std::string TextLines(std::size_t bytes) {
  const std::string line = "2024-05-01 12:00:00 Action \"Copy files\" finished: caf\xC3\xA9 \xE2\x82\xAC 42 items\n";
  std::string text;
  text.reserve(bytes + line.size());
  while (text.size() < bytes) text += line;
  return text;
}

const std::string& LargeTextFile() {
  static const std::string name = [] {
    const std::string file = TheScratch() / "large.txt";
    std::ofstream out(file, std::ios::binary);
    const std::string text = TextLines(kLargeFile);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return file;
  }();
  return name;
}

void BM_GetFileCRC(benchmark::State& state) {
  const std::string& file = LargeTextFile();
  for (auto _ : state) benchmark::DoNotOptimize(quillon::TFileInfo::GetFileCRC(file));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kLargeFile));
}
BENCHMARK(BM_GetFileCRC)->Unit(benchmark::kMillisecond)->UseRealTime();

// Log lines written one by one through the text file builder with the log export's window,
// until the bytes are in the file. With toDisk, also the close, which puts the file on the disk
// and renames it into place: that part measures the disk rather than the writer.
void WriteLogLines(benchmark::State& state, bool toDisk) {
  constexpr std::size_t kBytes = 64u << 20;
  const std::string line = "2024-05-01 12:00:00 Action \"Copy files\" finished: caf\xC3\xA9 \xE2\x82\xAC 42 items";
  const std::string file = TheScratch() / "written.txt";
  std::size_t written = 0;
  for (auto _ : state) {
    auto builder = quillon::CreateBufferedTextFileBuilder(file, quillon::fmCreate, 131072, false,
                                                          &quillon::TEncoding::Utf8());
    for (written = 0; written < kBytes; written += line.size() + 1) builder->WriteLine(line);
    builder->Flush();
    if (!toDisk) state.PauseTiming();
    builder->Close();
    if (!toDisk) state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(written));
}

void BM_BufferedTextWriter(benchmark::State& state) { WriteLogLines(state, false); }
BENCHMARK(BM_BufferedTextWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BufferedTextWriterToDisk(benchmark::State& state) { WriteLogLines(state, true); }
BENCHMARK(BM_BufferedTextWriterToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every line of the large UTF-8 file through the stream reader.
void BM_StreamReaderReadLine(benchmark::State& state) {
  const std::string& file = LargeTextFile();
  std::size_t lines = 0;
  for (auto _ : state) {
    quillon::TStreamReader reader(file);
    lines = 0;
    while (!reader.EndOfStream()) {
      benchmark::DoNotOptimize(reader.ReadLine());
      ++lines;
    }
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kLargeFile));
}
BENCHMARK(BM_StreamReaderReadLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
