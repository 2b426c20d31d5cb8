// The Mutex/Lock File action waiting for a machine-wide lock another holder keeps: the share of
// one core the waiting run uses over 10 seconds, and how soon a terminate request ends the wait
// (the median of 20 requests).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "../tests/core/actions/fake_action_context.h"
#include "bench_action.h"
#include "bench_folder.h"
#include "platform/file_mutex.h"
#include "plugins/file/system/exclusive_lock_file.h"
#include "plugins/file/system/mutex_action.h"

namespace quillon {
namespace {

using TMutexBenchClock = std::chrono::steady_clock;

// The machine's lock folder in a folder of the benchmark's, and the lock taken by another holder.
struct TMutexBenchTakenLock {
  // The members below are already initialised when this body runs, so the folder exists by now.
  // The variable is set before the lock path is asked for, and the final 1 replaces any value
  // inherited from the environment.
  TMutexBenchTakenLock() {
    ::setenv("QUILLON_MACHINE_LOCKS_DIR", (folder / "locks").c_str(), 1);
    int error = 0;
    // The name passes through the action's own FullMutexName with the same "Bench" the waiting run
    // uses, so both sides contend for one lock.
    const std::string path = TFileMutex::LockFilePath(TKWMutexAction::FullMutexName("Bench"), TLockScope::Machine);
    // The result isn't checked here: a failure shows as an empty held, which both benchmarks test
    // before they start.
    TExclusiveLockFile::TryLock(path, true, held, error);
  }
  BenchFolder folder;
  // Declared after the folder and so destroyed before it: the lock object goes first, then the
  // folder its file lies in.
  std::unique_ptr<TExclusiveLockFile> held;
};

// User plus system time of all the process's threads. With 1 s and 2 s in the seconds fields and
// 300,000 and 200,000 in the microseconds, it gives 3.5.
double MutexBenchCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A waiting action on a thread of its own; ends when terminated.
struct TMutexBenchWaitingRun {
  // The action is fully set up before the thread starts, so the thread sees its final fields. The
  // lambda captures this, so the object must stay where it is until the thread has ended.
  explicit TMutexBenchWaitingRun(const std::shared_ptr<bench::TBenchProject>& project) : action(std::make_shared<TKWMutexAction>()) {
    action->SetRootObject(project);
    action->Mode = mmGlobalMutex;
    action->MutexName = "Bench";
    thread = std::thread([this] {
      auto context = std::make_shared<TFakeActionContext>();
      action->StartAction(context);
      const bool result = action->DoExecute();
      action->EndAction(result);
    });
  }
  // Must be called once before the object is destroyed, since destroying a std::thread that is
  // still joinable ends the process.
  void Terminate() {
    action->TerminateAction();
    thread.join();
  }
  std::shared_ptr<TKWMutexAction> action;
  std::thread thread;
};

void BM_MutexWaitCpuShare(benchmark::State& state) {
  TMutexBenchTakenLock lock;
  if (!lock.held) {
    state.SkipWithError("the lock could not be taken");
    return;
  }
  auto project = std::make_shared<bench::TBenchProject>();
  double share = 0;
  for (auto _ : state) {
    TMutexBenchWaitingRun run(project);
    // Gives the thread time to start and reach its wait, keeping start-up work out of the measured
    // window.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpuBefore = MutexBenchCpuSeconds();
    const auto wallBefore = TMutexBenchClock::now();
    // This thread sleeps through the window, so the CPU time measured is that of the waiting run
    // and any other threads of the process.
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double cpu = MutexBenchCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(TMutexBenchClock::now() - wallBefore).count();
    run.Terminate();
    // 0.05 CPU seconds over 10 wall seconds gives 0.5 percent of one core.
    share = cpu / wall * 100;
  }
  state.counters["core_percent"] = share;
}
BENCHMARK(BM_MutexWaitCpuShare)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_MutexTerminateLatency(benchmark::State& state) {
  TMutexBenchTakenLock lock;
  if (!lock.held) {
    state.SkipWithError("the lock could not be taken");
    return;
  }
  auto project = std::make_shared<bench::TBenchProject>();
  std::vector<double> latencies;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      TMutexBenchWaitingRun run(project);
      std::this_thread::sleep_for(std::chrono::milliseconds(120));
      const auto requested = TMutexBenchClock::now();
      run.Terminate();
      // Terminate joins the thread, so a latency covers the request, the end of the wait,
      // EndAction and the thread's exit.
      latencies.push_back(std::chrono::duration<double, std::milli>(TMutexBenchClock::now() - requested).count());
    }
  }
  std::sort(latencies.begin(), latencies.end());
  // With 20 sorted values this is index 10, the upper of the two middle ones.
  state.counters["median_ms"] = latencies[latencies.size() / 2];
  state.counters["max_ms"] = latencies.back();
}
BENCHMARK(BM_MutexTerminateLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace quillon
