// Speed of the expression expander: a 100-character text without references (the early
// return), two references in a chain of four namespaces, a mix of typical property texts and
// a step's log title (expansions a second: items_per_second).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/core/variables/variable_fixture.h"
#include "core/base/format.h"
#include "core/expr/expression_expander.h"

namespace quillon {
namespace {

using testing_support::AddVar;
using testing_support::MakeNamespace;

// Application <- Project <- ActionList <- Local, 50 variables in each; A and B live in the
// outermost two, so every look-up walks most of the chain.
struct Chain {
  Chain() {
    RegisterExpressionExpander();
    const char* names[] = {"Application", "Project", "ActionList", "Local"};
    for (int level = 0; level < 4; ++level) {
      levels.push_back(MakeNamespace(names[level], level == 0 ? TVariableScope::vtSystem : TVariableScope::vtLocal,
                                     level ? levels.back() : nullptr));
      for (int i = 0; i < 50; ++i) AddVar(*levels.back(), Format("L%dV%.2d", {level, i}), TVariant("x"));
    }
    AddVar(*levels[0], "A", TVariant("first value"));
    AddVar(*levels[1], "B", TVariant("second value"));
    AddVar(*levels[1], "VERSION", TVariant("8.1.0"));
    AddVar(*levels[1], "PRODUCT", TVariant("Quillon"));
    AddVar(*levels[2], "OUTDIR", TVariant("/build/%PRODUCT%"));
    AddVar(*levels[2], "COUNT", TVariant(int64_t(12)), TVariableType::btInteger);
  }
  std::shared_ptr<IVariableNameSpace> Inner() const { return levels.back(); }

  std::vector<std::shared_ptr<IVariableNameSpace>> levels;
};

void BM_PlainText100(benchmark::State& state) {
  Chain chain;
  const std::string text(
      "C:/Program Files/Tools/bin/compile.exe -quiet -out build/release/app.bin -- src/main.cpp src/xyz.cpp");
  for (auto _ : state) benchmark::DoNotOptimize(TExpressionExpander::ExpandExpression(nullptr, chain.Inner(), text, true));
  if (text.size() != 100) state.SkipWithError("the text is not 100 characters long");
}
BENCHMARK(BM_PlainText100);

void BM_TwoReferencesFourLevels(benchmark::State& state) {
  Chain chain;
  const std::string text = "%A% and %B.ToUpper%";
  for (auto _ : state) benchmark::DoNotOptimize(TExpressionExpander::ExpandExpression(nullptr, chain.Inner(), text, true));
}
BENCHMARK(BM_TwoReferencesFourLevels);

// What property texts usually hold: plain paths and switches, single references, references
// in text, a reference whose value refers further, a member call, a date-free integer.
void BM_TypicalMix(benchmark::State& state) {
  Chain chain;
  const std::vector<std::string> texts = {
      "/usr/bin/make",
      "%VERSION%",
      "Build %VERSION% of %PRODUCT%",
      "$(OUTDIR)/bin/%PRODUCT%.tar.gz",
      "-j %COUNT% --quiet",
      "%PRODUCT.ToUpper%-%VERSION.SubString(1,3)%",
      "release notes.txt",
      "%A%",
  };
  for (auto _ : state)
    for (const auto& text : texts)
      benchmark::DoNotOptimize(TExpressionExpander::ExpandExpression(nullptr, chain.Inner(), text, true));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_TypicalMix);

// A step's log title as the run expands it: once masked for the start message, then as it is
// before and after the action runs (expansions a second: items_per_second).
void BM_StepTitle(benchmark::State& state) {
  Chain chain;
  const std::string title = "Set Variable v1 to [ %B%/part1.o ]";
  for (auto _ : state) {
    benchmark::DoNotOptimize(TExpressionExpander::SafeExpandExpression(nullptr, chain.Inner(), title, true));
    benchmark::DoNotOptimize(TExpressionExpander::ExpandExpression(nullptr, chain.Inner(), title, true));
    benchmark::DoNotOptimize(TExpressionExpander::ExpandExpression(nullptr, chain.Inner(), title, true));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 3);
}
BENCHMARK(BM_StepTitle);

}  // namespace
}  // namespace quillon
