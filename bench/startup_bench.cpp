// Engine start-up and plug-in loading: InitCore within 20 ms, one plug-in within 10 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/actions/action_service.h"
#include "core/actions/register_core_actions.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/stepping/engine_startup.h"
#include "core/stepping/package_load_context.h"
#include "core/stepping/package_loader_service.h"
#include "core/utils/path_utils.h"
#include "core/variables/global_namespace_manager.h"

namespace {

// As a fresh process: nothing registered, nothing started.
void ForgetStartUp() {
  quillon::TCoreIoC::ReleaseSingletons();
  quillon::TDispatchWrapperRegistry::Cleanup();
  quillon::core_actions::ResetRegistration();
  quillon::engine_startup::ResetForTests();
}

void BM_InitCore(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ForgetStartUp();
    state.ResumeTiming();
    quillon::InitCore();
  }
  ForgetStartUp();
}
BENCHMARK(BM_InitCore)->Unit(benchmark::kMillisecond);

// The test plug-ins are built beside the benchmarks in the same build tree.
std::string ProbePlugin() {
  return (std::filesystem::path(quillon::TPathUtils::GetAppPath()) / ".." / "tests" / "plugins" /
          "package_probe_plugin.so")
      .lexically_normal()
      .string();
}

void BM_LoadOnePlugin(benchmark::State& state) {
  const std::string plugin = ProbePlugin();
  if (!std::filesystem::exists(plugin)) {
    state.SkipWithError("build the test plug-ins first (target package_probe_plugin)");
    return;
  }
  ForgetStartUp();
  quillon::action_service::RegisterTypes();
  quillon::RegisterGlobalNamespaceManager();
  auto context = std::make_shared<quillon::TPackageLoadContext>(false);
  for (auto _ : state) {
    auto loader = std::make_shared<quillon::TCorePackageLoaderService>();
    benchmark::DoNotOptimize(loader->LoadPackage(plugin, context));
    state.PauseTiming();
    loader.reset();  // unloads
    quillon::action_service::Shutdown();
    state.ResumeTiming();
  }
  ForgetStartUp();
}
BENCHMARK(BM_LoadOnePlugin)->Unit(benchmark::kMillisecond);

}  // namespace
