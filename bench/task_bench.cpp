// Speed of the task layer: a message's round trip to a worker task and back, the throughput
// of posting a million messages to one task, and a synchronised call's round trip.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "core/base/event.h"
#include "core/base/main_thread_queue.h"
#include "core/base/task.h"
#include "core/base/task_message_queue.h"

namespace quillon {
namespace {

void BM_TaskRoundTrip(benchmark::State& state) {
  auto owner = std::make_shared<TaskMessageQueue>();
  auto task = Task::Create(
      "Echo", [](TaskContext& context, TaskMessage& message) { context.PostToOwner(message.id + 10); },
      owner);
  task->SetTimer(100, 1);  // as the run engine's worker has
  task->Start();
  TaskMessage reply;
  for (auto _ : state) {
    task->Post(10);
    do {
      owner->Take(reply, INFINITE);
    } while (reply.id != 20);
  }
  task->Terminate();
}
BENCHMARK(BM_TaskRoundTrip)->UseRealTime();

void BM_TaskPostMillion(benchmark::State& state) {
  constexpr int kMessages = 1000000;
  std::atomic<int> handled{0};
  TEvent allHandled(false, false);
  auto task = Task::Create("Sink", [&](TaskContext&, TaskMessage& message) {
    if (message.id == 10 && handled.fetch_add(1, std::memory_order_relaxed) + 1 == kMessages) {
      allHandled.SetEvent();
    }
  });
  task->Start();
  for (auto _ : state) {
    handled = 0;
    for (int i = 0; i < kMessages; ++i) task->Post(10, i);
    allHandled.WaitFor(INFINITE);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
  task->Terminate();
}
BENCHMARK(BM_TaskPostMillion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SynchronizeRoundTrip(benchmark::State& state) {
  MainThreadQueue queue;
  std::atomic<bool> stop{false};
  TEvent bound;
  std::thread mainThread([&] {
    queue.BindToCurrentThread();
    bound.SetEvent();
    while (!stop.load()) {
      queue.Pending().WaitFor(50);
      queue.Pump();
    }
  });
  bound.WaitFor(INFINITE);
  int calls = 0;
  for (auto _ : state) queue.Synchronize([&] { ++calls; });
  stop = true;
  mainThread.join();
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_SynchronizeRoundTrip)->UseRealTime();

}  // namespace
}  // namespace quillon
