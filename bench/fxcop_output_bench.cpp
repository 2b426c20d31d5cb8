// Scanning FxCopCmd.exe's collected output for its "Messages" count, as the FxCop action does
// for every line after the tool ended: a million lines a run, one in a hundred a count line.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/base/string_list.h"
#include "plugins/dotnet/fxcop/fxcop_output.h"

namespace quillon {
namespace {

TStringList FxCopOutput(int lines) {
  static const char* const kLines[] = {
      "Loading C:\\Build\\bin\\Release\\App.Core.dll...",
      "[Location not stored in Pdb] : warning  : CA1014 : Design : Mark 'App.Core.dll' as compliant.",
      "Analyzing...",
      "Messages : not a count line",
  };
  TStringList output;
  for (int i = 0; i < lines; ++i) output.Add(i % 100 == 99 ? "Messages  : 17 message(s) found" : kLines[i % 4]);
  return output;
}

void BM_FxCopOutputMetricScanned(benchmark::State& state) {
  constexpr int kLines = 1000000;
  const TStringList output = FxCopOutput(kLines);
  for (auto _ : state) {
    int64_t total = 0;
    for (const std::string& line : output) {
      int32_t count = 0;
      if (FxCopMessagesCount(line, count)) total += count;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["lines_per_second"] =
      benchmark::Counter(double(kLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FxCopOutputMetricScanned)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
