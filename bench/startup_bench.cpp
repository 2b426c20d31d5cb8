// Engine start-up and plug-in loading: InitCore within 20 ms, one plug-in within 10 ms, every
// package installed beside the runner within 20 ms together; the runner started on a project of
// one action, run log on, within 60 ms from start to exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_folder.h"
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

// The packages the runner loads when it is given none: every libKW*.so beside it.
std::vector<std::string> InstalledPackages() {
  const auto folder = (std::filesystem::path(quillon::TPathUtils::GetAppPath()) / ".." / "apps").lexically_normal();
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("libKW") && name.ends_with(".so")) found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A package stays mapped once it has started, so each round starts a fresh process (the
// benchmark's child program, beside it) that starts the engine and then loads them, timing
// the loading alone.
void BM_LoadEveryInstalledPackage(benchmark::State& state) {
  const std::vector<std::string> packages = InstalledPackages();
  const std::string child = quillon::TPathUtils::GetAppPath() + "package_load_child";
  if (packages.empty() || !std::filesystem::exists(child)) {
    state.SkipWithError("build the runner, its packages and package_load_child first");
    return;
  }
  std::vector<std::string> arguments{child};
  arguments.insert(arguments.end(), packages.begin(), packages.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  double cpu = 0;
  for (auto _ : state) {
    int channel[2];
    if (::pipe(channel) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, channel[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, child.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    std::string answer;
    char buffer[128];
    for (ssize_t got; spawned == 0 && (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    if (spawned == 0) ::waitpid(pid, &status, 0);
    double wall = -1, processor = 0;
    if (spawned != 0 || status != 0 || std::sscanf(answer.c_str(), "%lf %lf", &wall, &processor) != 2) {
      state.SkipWithError("a package failed to load");
      break;
    }
    state.SetIterationTime(wall);
    cpu += processor;
  }
  state.counters["packages"] = double(packages.size());
  // The loading process's own processor time, which a busy machine does not stretch.
  state.counters["child_cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadEveryInstalledPackage)->UseManualTime()->Unit(benchmark::kMillisecond);

// One Set Variable action in the Default list: what the runner costs around a single step.
constexpr const char* kOneActionProject = R"(Project
begin
  target
  begin
    name = Default
    rootaction
    begin
      action.variable.set
      begin
        newvalue = "%base%/part1.o"
        variablename = v1
      end
    end
  end
  variable
  begin
    defaultvalue = build
    name = base
    variablescope = vtProject
    variabletype = btString
  end
  variable
  begin
    name = v1
    variablescope = vtProject
    variabletype = btString
  end
end
)";

// The runner as a user starts it, in a process of its own: the loader, the engine's start-up,
// the packages, the project, one step, the run log (a fresh one each round) and the exit.
void BM_OneActionRunThroughTheRunner(benchmark::State& state) {
  std::string runner =
      (std::filesystem::path(quillon::TPathUtils::GetAppPath()) / ".." / "apps" / "quillon").lexically_normal().string();
  BenchFolder folder;
  if (!std::filesystem::exists(runner) || folder.Path().empty()) {
    state.SkipWithError("build the runner first (target quillon)");
    return;
  }
  std::string project = folder / "one.tqp5";
  std::ofstream(project) << kOneActionProject;
  const std::string log = folder / "one.log5";
  std::vector<char*> argv{runner.data(), project.data(), nullptr};
  double cpu = 0;
  for (auto _ : state) {
    std::filesystem::remove(log);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, runner.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (spawned == 0) ::wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the runner failed on the one-action project");
      break;
    }
    state.SetIterationTime(wall.count());
    cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  // The runner's own processor time, which a busy machine does not stretch.
  state.counters["child_cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneActionRunThroughTheRunner)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
