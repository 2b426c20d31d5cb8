// The text actions at the sizes the issue names, each beside the system tool doing the same
// on the same file: a regular-expression replace over 10 MB with 100,000 matches (beside
// sed -E, with the heap's growth against the file's size), and Sort Text List over 1,000,000
// lines in ASCII and in natural order (beside "LC_ALL=C sort -f").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../tests/core/actions/fake_action_context.h"
#include "../tests/core/project/fake_project.h"
#include "bench_folder.h"
#include "core/base/reflection/class_info.h"
#include "core/base/reflection/enum_info.h"
#include "core/base/reflection/property_info.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/namespace.h"
#include "heap_counter.h"
#include "plugins/file/text/sort_action.h"
#include "plugins/file/text/text_find_action.h"

extern char** environ;

namespace quillon {
namespace {

class TBenchProject : public TSerializableObject, public testing::FakeProject {};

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
  std::shared_ptr<TBenchProject> project = std::make_shared<TBenchProject>();
  std::shared_ptr<TVariableNamespace> variables = std::make_shared<TVariableNamespace>();
};

void Set(TObject& action, const std::string& name, const std::string& value) {
  const TPropertyInfo* property = action.ClassType().FindProperty(name);
  if (property->Kind() == TTypeKind::tkEnumeration) {
    const auto ordinal = property->EnumType()->IsBoolean() ? std::optional<int>(value == "True" ? 1 : 0)
                                                           : property->EnumType()->OrdinalOf(value);
    property->SetOrd(action, *ordinal);
  } else {
    property->SetStr(action, value);
  }
}

bool Run(TKWAction& action) {
  auto context = std::make_shared<TFakeActionContext>();
  action.StartAction(context);
  const bool result = action.DoExecute();
  action.EndAction(result);
  return result;
}

// Runs a command through the shell with its output to a file; the tool's own time is measured.
void RunTool(const std::string& command) {
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) std::abort();
  int status = 0;
  ::waitpid(pid, &status, 0);
}

void BM_TextFindRegExReplace10MB(benchmark::State& state) {
  const std::string& input = ReplaceInput();
  Project project;
  auto action = std::make_shared<TKWTextFindAction>();
  action->SetRootObject(project.project);
  Set(*action, "SourcePath", input);
  Set(*action, "SearchString", "id=(\\d+)");
  Set(*action, "MatchRegExpr", "True");
  Set(*action, "Substitute", "True");
  Set(*action, "ReplacementMode", "trDestinationFile");
  Set(*action, "ReplacementText", "ID[$1]");
  Set(*action, "ExpandVarsWhenReplacing", "False");
  Set(*action, "DestinationFile", Scratch() / "replaced.txt");
  const auto fileSize = double(std::ifstream(input, std::ios::binary | std::ios::ate).tellg());
  double growth = 0;
  for (auto _ : state) {
    const std::size_t base = heap_counter::StartHeapWatch();
    if (!Run(*action)) state.SkipWithError("the replace failed");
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
  for (auto _ : state) RunTool(command);
}
BENCHMARK(BM_SedRegExReplace10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void SortLines(benchmark::State& state, const std::string& sortType) {
  const std::string& input = SortInput();
  Project project;
  auto action = std::make_shared<TKWSortAction>();
  action->SetRootObject(project.project);
  Set(*action, "UseFile", "True");
  Set(*action, "FileName", input);
  Set(*action, "SortType", sortType);
  Set(*action, "OutVariable", "OUT");
  for (auto _ : state) {
    if (!Run(*action)) state.SkipWithError("the sort failed");
  }
}

void BM_SortTextListAscii1M(benchmark::State& state) { SortLines(state, "stASCII"); }
BENCHMARK(BM_SortTextListAscii1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortTextListNatural1M(benchmark::State& state) { SortLines(state, "stNatural"); }
BENCHMARK(BM_SortTextListNatural1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SystemSortIgnoringCase1M(benchmark::State& state) {
  const std::string command = "LC_ALL=C sort -f '" + SortInput() + "' > '" + (Scratch() / "sorted.txt") + "'";
  for (auto _ : state) RunTool(command);
}
BENCHMARK(BM_SystemSortIgnoringCase1M)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quillon
