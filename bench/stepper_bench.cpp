// Speed of the stepper: a target's state report that changes nothing (no post), the time from
// a host's Run command to the waiting run thread waking, and the host's handling of replies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <any>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include "core/base/event.h"
#include "core/base/main_thread_queue.h"
#include "core/base/task.h"
#include "core/base/task_message_queue.h"
#include "core/stepping/stepper.h"
#include "core/stepping/stepper_command_slot.h"
#include "core/stepping/stepper_target.h"

namespace quillon {
namespace {

using Clock = std::chrono::steady_clock;

// A paused list that takes Run commands in a loop and stamps when each one woke it.
class TWakeTarget : public TStepperTarget {
 public:
  TWakeTarget() : TStepperTarget(nullptr) { GetRunnerState()->SetTo(asPaused); }
  void SendRunCommand() override { slot_.Hand(TSteppingCommand::Run); }
  void SendStepOverCommand() override {}
  void SendStepIntoCommand() override {}
  void InteruptWithPause() override {}
  void InteruptWithStop() override { slot_.Hand(TSteppingCommand::Stop); }
  void InteruptWithTerminateAction() override {}
  void InteruptWithSkipPauseInterval() override {}
  void HandleInteruptWithStop(IStepper&) override {}
  TSteppingCommand WaitForCommand() override { return slot_.Wait(); }
  bool TrySetNextActionToFirstAction() override { return false; }

  std::atomic<int64_t> wokeAt{0};
  TEvent woke{false, false};

 protected:
  void HandleCommandRunFrom(IStepper&, const std::shared_ptr<IKWAction>&) override {}
  void HandleCommandRun(IStepper&) override {}
  void HandleCommandStepOverFrom(IStepper&, const std::shared_ptr<IKWAction>&) override {}
  void HandleCommandStepIntoFrom(IStepper&, const std::shared_ptr<IKWAction>&) override {}
  void HandleCommandStepOver(IStepper&) override {}
  void HandleCommandStepInto(IStepper&) override {}

 public:
  void RunLoop(std::atomic<bool>& stop) {
    while (!stop.load()) {
      TSteppingCommand command = WaitForCommand();
      wokeAt.store(Clock::now().time_since_epoch().count());
      if (command == TSteppingCommand::Stop) return;
      woke.SetEvent();
    }
  }

 private:
  TStepperCommandSlot slot_;
};

void BM_UnchangedStateReport(benchmark::State& state) {
  auto stepper = std::make_shared<TStepper>();
  auto owner = std::make_shared<TaskMessageQueue>();
  auto task = stepper->CreateOmniTask("ProjectRunner", owner);
  auto target = std::make_shared<TWakeTarget>();
  stepper->Init(target);
  owner->Clear();
  std::shared_ptr<ISteppingTargetState> targetState = target->GetStepState();
  for (auto _ : state) targetState->SendStateUpdate();
  if (owner->Count() != 0) state.SkipWithError("an unchanged report posted a summary");
}
BENCHMARK(BM_UnchangedStateReport);

// Host posts Run to the stepper's worker; the worker hands it to the paused target, whose run
// thread wakes. Reported per command: the median wake-up time, in microseconds.
void BM_CommandWakesWaitingTarget(benchmark::State& state) {
  auto stepper = std::make_shared<TStepper>();
  auto owner = std::make_shared<TaskMessageQueue>();
  auto task = stepper->CreateOmniTask("ProjectRunner", owner);
  task->Start();
  auto target = std::make_shared<TWakeTarget>();
  stepper->PushTarget(target);
  std::atomic<bool> stop{false};
  std::thread run([&] { target->RunLoop(stop); });
  std::vector<double> micros;
  for (auto _ : state) {
    const auto postedAt = Clock::now();
    task->Post(kStepperRunMessage);
    target->woke.WaitFor(INFINITE);
    const auto woken = Clock::time_point(Clock::duration(target->wokeAt.load()));
    const double elapsed = std::chrono::duration<double, std::micro>(woken - postedAt).count();
    micros.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e6);
  }
  stop = true;
  target->InteruptWithStop();
  run.join();
  task->Terminate();
  if (!micros.empty()) {
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
  }
}
BENCHMARK(BM_CommandWakesWaitingTarget)->UseManualTime();

// The host's side: state replies reach the owner queue through the stepper, and Pump runs
// the work other threads queued for the main thread.
void BM_StateRepliesToTheHost(benchmark::State& state) {
  auto stepper = std::make_shared<TStepper>();
  auto owner = std::make_shared<TaskMessageQueue>();
  auto task = stepper->CreateOmniTask("ProjectRunner", owner);
  auto target = std::make_shared<TWakeTarget>();
  stepper->Init(target);
  auto setter = target->GetRunnerState();
  std::deque<TaskMessage> replies;
  constexpr int kReplies = 1000;
  int64_t handled = 0;
  for (auto _ : state) {
    for (int i = 0; i < kReplies; ++i) {
      setter->SetTo(i % 2 ? asPaused : asRunning);
      setter->SendStateUpdate();
    }
    owner->TakeAll(replies);
    for (const TaskMessage& reply : replies) {
      benchmark::DoNotOptimize(std::any_cast<const TSummaryState&>(reply.payload).FIsRunning);
    }
    handled += static_cast<int64_t>(replies.size());
    replies.clear();
  }
  state.SetItemsProcessed(handled);
}
BENCHMARK(BM_StateRepliesToTheHost);

void BM_PumpQueuedWork(benchmark::State& state) {
  MainThreadQueue queue;
  constexpr int kItems = 1000;
  int counter = 0;
  for (auto _ : state) {
    std::thread producer([&] {
      for (int i = 0; i < kItems; ++i) queue.Queue([&counter] { ++counter; });
    });
    producer.join();
    benchmark::DoNotOptimize(queue.Pump());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PumpQueuedWork);

}  // namespace
}  // namespace quillon
