/*
 * Times a string list of 100,000 entries four ways: filling it sorted, finding each name in it,
 * joining it into one text and splitting such a text back into lines. The benchmarks draw on one
 * shared set of names, built at the first call and kept for the process, and report their rate per
 * name or line.
 */
#include "core/base/string_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCount = 100000;

// Distinct names in a shuffled order, as a project's variables or files arrive.
const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> result;
    result.reserve(kCount);
    // The modulus is prime and larger than kCount, so no two names are equal; i = 127 gives
    // 1005713 % 1000003 = 5710. The largest product, 99999 * 7919, still fits a 32-bit int.
    for (int i = 0; i < kCount; ++i) result.push_back("Variable_" + std::to_string(i * 7919 % 1000003));
    // The fixed seed repeats the same order in each run, keeping timings comparable.
    std::shuffle(result.begin(), result.end(), std::mt19937(42));
    return result;
  }();
  return names;
}

quillon::TStringList SortedList() {
  quillon::TStringList list;
  // Set before the first Add, so the names enter a list already marked sorted.
  list.SetSorted(true);
  for (const std::string& name : Names()) list.Add(name);
  return list;
}

void BM_SortedAdd(benchmark::State& state) {
  for (auto _ : state) {
    quillon::TStringList list = SortedList();
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SortedAdd)->Unit(benchmark::kMillisecond);

void BM_SortedFind(benchmark::State& state) {
  const quillon::TStringList list = SortedList();
  std::vector<std::string> keys = Names();
  // Upper-cased before timing starts, so "VARIABLE_5710" has to match the stored "Variable_5710":
  // the check below passes only if Find ignores case.
  for (std::string& key : keys) std::transform(key.begin(), key.end(), key.begin(), ::toupper);
  for (auto _ : state) {
    int found = 0;
    for (const std::string& key : keys) {
      int index;
      // Each hit adds 1; index is required by the call but not read.
      found += list.Find(key, index);
    }
    if (found != kCount) state.SkipWithError("a name was not found");
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SortedFind)->Unit(benchmark::kMillisecond);

void BM_Text(benchmark::State& state) {
  quillon::TStringList list;
  for (const std::string& name : Names()) list.Add(name + "=some value of a line");
  for (auto _ : state) benchmark::DoNotOptimize(list.Text());
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond);

void BM_SetText(benchmark::State& state) {
  quillon::TStringList source;
  for (const std::string& name : Names()) source.Add(name + "=some value of a line");
  const std::string text = source.Text();
  for (auto _ : state) {
    // A new list each round, so its construction and destruction are timed along with SetText.
    quillon::TStringList list;
    list.SetText(text);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SetText)->Unit(benchmark::kMillisecond);

}  // namespace
