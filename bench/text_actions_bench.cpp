// The text actions at the sizes the issue names, each beside the system tool doing the same
// on the same file: a regular-expression replace over 10 MB with 100,000 matches (beside
// sed -E, with the heap's growth against the file's size), and Sort Text List over 1,000,000
// lines in ASCII and in natural order (beside "LC_ALL=C sort -f").
#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace quillon
