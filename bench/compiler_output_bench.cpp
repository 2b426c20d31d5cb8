// Counting a compiler's errors and warnings over its captured output, as the compiler actions
// do on the output reader thread: pieces of eight lines joined by CR LF, as the process layer
// hands them on, a million lines a run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "plugins/dotnet/compilers/csharp_compiler_action.h"

namespace quillon {
namespace {

std::vector<std::string> OutputPieces(int lines) {
  static const char* const kLines[] = {
      "Program.cs(12,17): error CS1002: ; expected",
      "Program.cs(40,9): warning CS0168: The variable 'e' is declared but never used",
      "Compiling 42 source files into bin/Debug/App.exe",
      "Form1.cs(118,25): warning CS0618: 'Form.Menu' is obsolete",
  };
  std::vector<std::string> pieces;
  std::string piece;
  for (int i = 0; i < lines; ++i) {
    piece += kLines[i % 4];
    if (i % 8 == 7) {
      pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece += "\r\n";
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

void BM_CompilerOutputMarkersCounted(benchmark::State& state) {
  constexpr int kLines = 1000000;
  const std::vector<std::string> pieces = OutputPieces(kLines);
  auto action = std::make_shared<TKWCSharpCompilerAction>();
  for (auto _ : state) {
    for (const std::string& piece : pieces) action->CountOutput(piece);
    benchmark::DoNotOptimize(action->ErrorCount());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["lines_per_second"] =
      benchmark::Counter(double(kLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CompilerOutputMarkersCounted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
