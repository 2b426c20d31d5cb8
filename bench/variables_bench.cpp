// Speed of the variable namespaces: a look-up through a chain of five, an assignment among a
// thousand visible variables with macros to re-announce, a reset of five thousand variables
// whose defaults form one chain of references, and one of ten thousand without defaults.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/core/variables/test_expander.h"
#include "core/base/format.h"
#include "core/messaging/message_channel.h"
#include "core/variables/namespace.h"

namespace quillon {
namespace {

std::shared_ptr<TVariableNamespace> MakeNamespace(const std::string& name, TVariableScope scope,
                                                  const std::shared_ptr<IVariableNameSpace>& parent) {
  auto made = std::make_shared<TVariableNamespace>();
  made->SetName(name);
  made->SetNameSpaceScope(scope);
  if (parent) made->SetParentNamespace(parent);
  return made;
}

void AddText(IVariableNameSpace& ns, const std::string& name, const std::string& text, bool macro = false) {
  ns.AddVariable(name, "", TVariableType::btString, "", text, false, macro, false, "", "");
}

// Five namespaces of 200 variables each; the name asked for is held only by the outermost.
void BM_ResolveVariableDepth5(benchmark::State& state) {
  std::vector<std::shared_ptr<TVariableNamespace>> chain;
  for (int level = 0; level < 5; ++level) {
    chain.push_back(MakeNamespace(Format("NS%d", {level}), TVariableScope::vtLocal, level ? chain.back() : nullptr));
    for (int i = 0; i < 200; ++i) AddText(*chain.back(), Format("L%dV%.3d", {level, i}), "x");
  }
  auto& inner = *chain.back();
  for (auto _ : state) benchmark::DoNotOptimize(inner.ResolveVariable("l0v123"));
}
BENCHMARK(BM_ResolveVariableDepth5);

// 1,000 variables visible from the inner namespace, 10 of them macros that follow others.
void BM_SetVariableValue1000Visible10Macros(benchmark::State& state) {
  testing::ScopedTestExpander expander;
  auto project = MakeNamespace("Project", TVariableScope::vtProject, nullptr);
  project->SetMessageChannel(TMessageChannelFactory::CreateChannel());
  auto local = MakeNamespace("Local", TVariableScope::vtLocal, project);
  for (int i = 0; i < 600; ++i) AddText(*project, Format("P%.4d", {i}), "p");
  for (int i = 0; i < 390; ++i) AddText(*local, Format("L%.4d", {i}), "l");
  for (int i = 0; i < 10; ++i) AddText(*local, Format("M%.2d", {i}), Format("<%%P%.4d%%>", {i}), true);
  int round = 0;
  for (auto _ : state) local->SetVariableValue("P0001", TVariant(Format("v%d", {++round})));
}
BENCHMARK(BM_SetVariableValue1000Visible10Macros)->Unit(benchmark::kMicrosecond);

// Each variable's default refers to the next one by name, the order that needs the most moves.
void BM_Reset5000ChainOfDefaults(benchmark::State& state) {
  testing::ScopedTestExpander expander;
  auto project = MakeNamespace("Project", TVariableScope::vtProject, nullptr);
  constexpr int kCount = 5000;
  for (int i = 0; i < kCount; ++i) {
    AddText(*project, Format("V%.4d", {i}), i + 1 < kCount ? Format("%%V%.4d%%", {i + 1}) : std::string("end"));
  }
  const auto callback = project->ExpanderFunc();
  for (auto _ : state) project->ResetVariables(callback, nullptr, true, {}, true);
}
BENCHMARK(BM_Reset5000ChainOfDefaults)->Unit(benchmark::kMillisecond);

// The start of a generated build project's run: ten thousand variables without defaults,
// each reset and announced on the project's channel.
void BM_Reset10000PlainVariables(benchmark::State& state) {
  testing::ScopedTestExpander expander;
  auto project = MakeNamespace("Project", TVariableScope::vtProject, nullptr);
  project->SetMessageChannel(TMessageChannelFactory::CreateChannel());
  constexpr int kCount = 10000;
  for (int i = 0; i < kCount; ++i) AddText(*project, Format("v%d", {i}), "");
  const auto callback = project->ExpanderFunc();
  for (auto _ : state) project->ResetVariables(callback, nullptr, true, {}, true);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Reset10000PlainVariables)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon
