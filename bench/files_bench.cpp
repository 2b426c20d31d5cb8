// Throughput of the file utilities over large files: CRC-32, buffered text writing and
// line-by-line reading.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/utils/file_info.h"

namespace {

// A scratch folder for the benchmark's files, removed at exit.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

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

}  // namespace
