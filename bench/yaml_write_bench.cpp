// Writing speed of YAML (target: 30 MB/s or more) and JSON (50 MB/s or more) into a string,
// and a recursive path query over 100,000 nodes (target: under 20 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "libs/yaml/yaml.h"
#include "yaml_config_text.h"

namespace {

using quillon::yaml::IYAMLDocument;
using quillon::yaml::TYAML;

// The configuration text of the loading benchmark, loaded once.
std::shared_ptr<IYAMLDocument> ConfigDocument() {
  // Parsed on the first call and kept for the whole process. Both writing benchmarks take it
  // before their loops, so loading is not timed, and they share the one tree, so neither may
  // change it.
  static const std::shared_ptr<IYAMLDocument> document = TYAML::LoadFromString(quillon::bench::ConfigText());
  return document;
}

void BM_WriteYAMLToString(benchmark::State& state) {
  const auto document = ConfigDocument();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = TYAML::WriteToString(document);
    // Every pass writes the same document, so the last size stands for all of them in the total
    // below.
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteYAMLToString)->Unit(benchmark::kMillisecond);

void BM_WriteJSONToString(benchmark::State& state) {
  const auto document = ConfigDocument();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = TYAML::WriteToJSONString(document);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  // The rate is based on the JSON produced, not on the YAML source, so it is not a measure of the
  // same bytes as the YAML figure.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteJSONToString)->Unit(benchmark::kMillisecond);

// 10,000 items of 11 nodes each, with "name" keys at two depths.
std::shared_ptr<IYAMLDocument> QueryDocument() {
  static const std::shared_ptr<IYAMLDocument> document = [] {
    auto doc = TYAML::CreateMapping();
    auto items = doc->AsMapping()->AddOrSetSequence("items");
    for (int i = 0; i < 10000; ++i) {
      // The 11 nodes are the item itself, its name, id and price, the tags sequence with three
      // values, and the meta mapping with two.
      auto item = items->AddMapping();
      item->AddOrSetValue("name", "item-" + std::to_string(i));
      item->AddOrSetValue("id", std::int32_t{i});
      // Prices run from 0 to 2499.75 in steps of 0.25; the filter query relies on this spread.
      item->AddOrSetValue("price", i * 0.25);
      auto tags = item->AddOrSetSequence("tags");
      tags->AddValue("a");
      tags->AddValue("b");
      tags->AddValue("c");
      auto meta = item->AddOrSetMapping("meta");
      meta->AddOrSetValue("name", "meta-" + std::to_string(i));
      meta->AddOrSetValue("owner", "team");
    }
    return doc;
  }();
  return document;
}

void BM_QueryRecursiveName(benchmark::State& state) {
  const auto document = QueryDocument();
  int count = 0;
  for (auto _ : state) {
    // Each item has one name of its own and one under meta, so the search should find 20,000
    // matches, which the counter makes visible.
    auto matches = document->Query("$..name");
    count = matches->GetCount();
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches"] = count;
}
BENCHMARK(BM_QueryRecursiveName)->Unit(benchmark::kMillisecond);

void BM_QueryFilter(benchmark::State& state) {
  const auto document = QueryDocument();
  for (auto _ : state) {
    // Price 1000 belongs to item 4000 and fails the strict comparison, so items 4001 to 9999 pass,
    // giving 5,999 names. The owner is the same everywhere, so the second condition costs a nested
    // lookup but removes nothing.
    auto matches = document->Query("$.items[?(@.price > 1000 && @.meta.owner == 'team')].name");
    benchmark::DoNotOptimize(matches);
  }
}
BENCHMARK(BM_QueryFilter)->Unit(benchmark::kMillisecond);

}  // namespace
