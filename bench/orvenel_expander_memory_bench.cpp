// What the expression expander costs on oversized input: the peak of heap memory while one text
// full of references expands (peak_per_in+out: the peak against input plus output), and the
// time of a member chain as it grows (linear: the complexity line at the end).
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/core/variables/variable_fixture.h"
#include "heap_counter.h"
#include "core/expr/expression_evaluator.h"
#include "core/expr/expression_expander.h"
#include "core/expr/orvenel_parser.h"
#include "core/expr/orvenel_resolver.h"
#include "core/variables/anti_recursion.h"

namespace quillon {
namespace {

using testing_support::AddVar;
using testing_support::MakeNamespace;

// A text of about megabytes MB: references with a little text between them.
void BM_PeakMemoryOfATextFullOfReferences(benchmark::State& state) {
  RegisterExpressionExpander();
  auto local = MakeNamespace("Local", TVariableScope::vtLocal);
  AddVar(*local, "A", TVariant("value"));
  const std::string piece = "%A% ";
  std::string text;
  while (text.size() < std::size_t(state.range(0)) << 20) text += piece;
  std::size_t outputSize = 0;
  std::size_t most = 0;
  for (auto _ : state) {
    const std::size_t base = heap_counter::StartHeapWatch();
    const std::string out = TExpressionExpander::ExpandExpression(nullptr, local, text, true);
    outputSize = out.size();
    most = heap_counter::HeapGrowthSince(base);
  }
  state.counters["input_MB"] = double(text.size()) / double(1 << 20);
  state.counters["output_MB"] = double(outputSize) / double(1 << 20);
  state.counters["peak_MB"] = double(most) / double(1 << 20);
  state.counters["peak_per_in+out"] = double(most) / double(text.size() + outputSize);
}
BENCHMARK(BM_PeakMemoryOfATextFullOfReferences)->Arg(2)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same text the way the engine once took it: the whole tree first, then every piece of the
// text as an object, then the pieces joined. What the expander saves is the difference.
void BM_PeakMemoryOfATextFullOfReferencesAsOneTree(benchmark::State& state) {
  auto local = MakeNamespace("Local", TVariableScope::vtLocal);
  AddVar(*local, "A", TVariant("value"));
  std::string text;
  while (text.size() < std::size_t(state.range(0)) << 20) text += "%A% ";
  std::size_t outputSize = 0;
  std::size_t most = 0;
  for (auto _ : state) {
    const std::size_t base = heap_counter::StartHeapWatch();
    {
      auto guard = TVariableAntiRecursion::Create();
      auto resolver = std::make_shared<TOrvenelResolver>(local, nullptr, false);
      TOrvenelParser parser(nullptr, resolver, guard);
      const TOrvenelParseResult result = parser.Parse(text);
      const TOrvenelEvaluator evaluator(nullptr, local, guard, false, false);
      const auto pieces = evaluator.Evaluate(result.GetAST(), text);
      std::string joined;
      for (const auto& piece : pieces) joined += piece->ToString();
      outputSize = joined.size();
    }
    most = heap_counter::HeapGrowthSince(base);
  }
  state.counters["input_MB"] = double(text.size()) / double(1 << 20);
  state.counters["output_MB"] = double(outputSize) / double(1 << 20);
  state.counters["peak_MB"] = double(most) / double(1 << 20);
  state.counters["peak_per_in+out"] = double(most) / double(text.size() + outputSize);
}
BENCHMARK(BM_PeakMemoryOfATextFullOfReferencesAsOneTree)->Arg(2)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

// %A.ToUpper.ToUpper...%: the chain is worked out once, call after call.
void BM_MemberChain(benchmark::State& state) {
  RegisterExpressionExpander();
  auto local = MakeNamespace("Local", TVariableScope::vtLocal);
  AddVar(*local, "A", TVariant("value"));
  std::string text = "%A";
  for (int64_t i = 0; i < state.range(0); ++i) text += ".ToUpper";
  text += "%";
  for (auto _ : state) benchmark::DoNotOptimize(TExpressionExpander::ExpandExpression(nullptr, local, text, true));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MemberChain)->RangeMultiplier(4)->Range(625, 40000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
