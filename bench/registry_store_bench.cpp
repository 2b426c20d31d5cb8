// The file-backed registry store: a read re-reads the root's file, a write locks, rewrites and
// renames it; both grow with the number of values the root holds.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "platform/registry_store.h"
#include "bench_folder.h"

namespace {

using RegistryBenchFolder = BenchFolder;

std::shared_ptr<quillon::IRegistryStore> Filled(const RegistryBenchFolder& folder, int values) {
  auto store = quillon::NewFileRegistryStore(folder.Path() + "/user", folder.Path() + "/machine");
  for (int i = 0; i < values; ++i) {
    store->WriteValue(quillon::TRegistryRoot::CurrentUser, "Software\\Key" + std::to_string(i % 50),
                      "Value" + std::to_string(i), {quillon::REG_SZ, "some text value" + std::string(1, '\0')});
  }
  return store;
}

}  // namespace

static void BM_RegistryRead(benchmark::State& state) {
  RegistryBenchFolder folder;
  auto store = Filled(folder, int(state.range(0)));
  quillon::TRegistryValue value;
  for (auto _ : state)
    benchmark::DoNotOptimize(store->ReadValue(quillon::TRegistryRoot::CurrentUser, "Software\\Key7", "Value7", value));
}
BENCHMARK(BM_RegistryRead)->Arg(10)->Arg(1000);

static void BM_RegistryWrite(benchmark::State& state) {
  RegistryBenchFolder folder;
  auto store = Filled(folder, int(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    store->WriteValue(quillon::TRegistryRoot::CurrentUser, "Software\\Key7", "Value7",
                      {quillon::REG_DWORD, std::string(4, char(++i))});
  }
}
BENCHMARK(BM_RegistryWrite)->Arg(10)->Arg(1000);
