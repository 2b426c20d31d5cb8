/*
 * Times one look-up among 1,000 names, with a key in different letter case from the stored
 * IService512.
 */
#include "core/base/names.h"

#include <benchmark/benchmark.h>

static void BM_NameMapLookup(benchmark::State& state) {
  quillon::NameMap<int> map;
  for (int i = 0; i < 1000; ++i) map["IService" + std::to_string(i)] = i;
  for (auto _ : state) benchmark::DoNotOptimize(map.find(std::string_view("iservice512")));
}
BENCHMARK(BM_NameMapLookup);
