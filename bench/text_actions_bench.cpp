// The text actions at the sizes the issue names, each beside the system tool doing the same
// on the same file: a regular-expression replace over 10 MB with 100,000 matches (beside
// sed -E, with the heap's growth against the file's size), and Sort Text List over 1,000,000
// lines in ASCII and in natural order (beside "LC_ALL=C sort -f"). Write to Text File's append
// to a 1 GB file beside the same append to an empty one: its peak heap and resident memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_action.h"
#include "bench_folder.h"
#include "core/variables/namespace.h"
#include "heap_counter.h"
#include "plugins/file/text/sort_action.h"
#include "plugins/file/text/text_find_action.h"
#include "plugins/file/text/write_to_text_file_action.h"
#include "run_tool.h"

namespace quillon {
namespace {

BenchFolder& Scratch() {
  static BenchFolder folder;
  return folder;
}

constexpr std::size_t kReplaceMatches = 100000;
constexpr std::size_t kSortLines = 1000000;

// 10 MB of 100-byte lines, one "id=<number>" in each.
const std::string& ReplaceInput() {
  static const std::string file = [] {
    const std::string name = Scratch() / "replace.txt";
    std::ofstream out(name, std::ios::binary);
    const std::string filler(78, 'x');
    for (std::size_t i = 0; i < kReplaceMatches; ++i) {
      std::string number = std::to_string(100000 + i);
      out << "line " << filler.substr(0, 7) << " id=" << number << ' ' << filler << '\n';
    }
    return name;
  }();
  return file;
}

// 1,000,000 lines of mixed case, numbered names in random order.
const std::string& SortInput() {
  static const std::string file = [] {
    const std::string name = Scratch() / "sort.txt";
    std::ofstream out(name, std::ios::binary);
    std::mt19937 random(2024);
    static const char* const kStems[] = {"file", "File", "report-", "Image_", "log.", "v"};
    for (std::size_t i = 0; i < kSortLines; ++i) out << kStems[random() % 6] << random() % 1000000 << ".txt\n";
    return name;
  }();
  return file;
}

struct Project {
  Project() {
    project->SetVariables(variables);
    variables->AddVariable("OUT", "", TVariableType::btString, "", "", false, false, false, "", "");
  }
  std::shared_ptr<bench::TBenchProject> project = std::make_shared<bench::TBenchProject>();
  std::shared_ptr<TVariableNamespace> variables = std::make_shared<TVariableNamespace>();
};

void BM_TextFindRegExReplace10MB(benchmark::State& state) {
  const std::string& input = ReplaceInput();
  Project project;
  auto action = bench::MakeAction<TKWTextFindAction>(project.project);
  bench::SetStored(*action, "SourcePath", input);
  bench::SetStored(*action, "SearchString", "id=(\\d+)");
  bench::SetStored(*action, "MatchRegExpr", "True");
  bench::SetStored(*action, "Substitute", "True");
  bench::SetStored(*action, "ReplacementMode", "trDestinationFile");
  bench::SetStored(*action, "ReplacementText", "ID[$1]");
  bench::SetStored(*action, "ExpandVarsWhenReplacing", "False");
  bench::SetStored(*action, "DestinationFile", Scratch() / "replaced.txt");
  const auto fileSize = double(std::ifstream(input, std::ios::binary | std::ios::ate).tellg());
  double growth = 0;
  for (auto _ : state) {
    const std::size_t base = heap_counter::StartHeapWatch();
    if (!bench::RunAction(*action)) state.SkipWithError("the replace failed");
    growth = double(heap_counter::HeapGrowthSince(base));
  }
  state.counters["heap_per_file"] = growth / fileSize;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileSize));
}
BENCHMARK(BM_TextFindRegExReplace10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SedRegExReplace10MB(benchmark::State& state) {
  const std::string& input = ReplaceInput();
  const std::string command =
      "sed -E 's/id=([0-9]+)/ID[\\1]/g' '" + input + "' > '" + (Scratch() / "sed.txt") + "'";
  for (auto _ : state) bench::RunShell(command);
}
BENCHMARK(BM_SedRegExReplace10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void SortLines(benchmark::State& state, const std::string& sortType) {
  const std::string& input = SortInput();
  Project project;
  auto action = bench::MakeAction<TKWSortAction>(project.project);
  bench::SetStored(*action, "UseFile", "True");
  bench::SetStored(*action, "FileName", input);
  bench::SetStored(*action, "SortType", sortType);
  bench::SetStored(*action, "OutVariable", "OUT");
  for (auto _ : state) {
    if (!bench::RunAction(*action)) state.SkipWithError("the sort failed");
  }
}

void BM_SortTextListAscii1M(benchmark::State& state) { SortLines(state, "stASCII"); }
BENCHMARK(BM_SortTextListAscii1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortTextListNatural1M(benchmark::State& state) { SortLines(state, "stNatural"); }
BENCHMARK(BM_SortTextListNatural1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SystemSortIgnoringCase1M(benchmark::State& state) {
  const std::string command = "LC_ALL=C sort -f '" + SortInput() + "' > '" + (Scratch() / "sorted.txt") + "'";
  for (auto _ : state) bench::RunShell(command);
}
BENCHMARK(BM_SystemSortIgnoringCase1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// The resident set's high-water mark in KiB, and its reset to the present size.
long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// One word appended to a file of state.range(0) bytes: a first line, then a hole, so that the
// gigabyte costs no disk. Within 10 MiB of the empty file's figures, or the run reports an error.
void BM_WriteToTextFileAppend(benchmark::State& state) {
  const std::string file = Scratch() / ("append-" + std::to_string(state.range(0)) + ".log");
  std::ofstream(file, std::ios::binary) << (state.range(0) > 0 ? "first line\n" : "");
  if (state.range(0) > 0 && ::truncate(file.c_str(), off_t(state.range(0))) != 0) {
    state.SkipWithError("cannot make the file");
    return;
  }
  Project project;
  auto action = bench::MakeAction<TKWWriteToTextFileAction>(project.project);
  bench::SetStored(*action, "FileName", file);
  bench::SetStored(*action, "NewContent", "word");
  bench::SetStored(*action, "WriteToPosition", "toEnd");
  double heap = 0;
  double resident = 0;
  for (auto _ : state) {
    ResetPeakResident();
    const long residentBase = PeakResidentKb();
    const std::size_t heapBase = heap_counter::StartHeapWatch();
    if (!bench::RunAction(*action)) state.SkipWithError("the append failed");
    heap = std::max(heap, double(heap_counter::HeapGrowthSince(heapBase)));
    resident = std::max(resident, double(PeakResidentKb() - residentBase) * 1024);
  }
  state.counters["peak_heap_growth_bytes"] = heap;
  state.counters["peak_rss_growth_bytes"] = resident;
  if (heap > 10 * 1024 * 1024 || resident > 10 * 1024 * 1024) state.SkipWithError("the append took over 10 MiB");
  std::filesystem::remove(file);
}
BENCHMARK(BM_WriteToTextFileAppend)->Arg(0)->Arg(int64_t(1) << 30)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quillon
