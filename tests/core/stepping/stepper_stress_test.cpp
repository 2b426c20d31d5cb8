// Commands from the stepper's worker thread interleaved with a run thread that steps lists,
// nested lists included: every run must end, however the commands fall.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "core/base/task.h"
#include "core/base/task_message_queue.h"
#include "core/stepping/stepper.h"
#include "core/stepping/test_targets.h"

namespace quillon {
namespace {

using testing::TStepListTarget;
using testing::TypedAction;

TEST(StepperStress, InterleavedCommandsNeverDeadlock) {
  auto owner = std::make_shared<TaskMessageQueue>();
  auto stepper = std::make_shared<TStepper>();
  auto task = stepper->CreateOmniTask("ProjectRunner", owner);
  ASSERT_TRUE(task->Start());
  CancellationTokenPtr token = stepper->GetCancellationToken();
  ASSERT_TRUE(token);

  constexpr std::array kCommands{kStepperRunMessage, kStepperPauseMessage, kStepperStopMessage,
                                 kStepperTerminateMessage, kStepperSkipPauseIntervalMessage};
  std::mt19937 random(27);
  auto first = TypedAction();
  for (int round = 0; round < 1000; ++round) {
    auto target = std::make_shared<TStepListTarget>(6, 1);
    const TSteppingMode mode = round % 3 == 0 ? TSteppingMode::SteppingOver : TSteppingMode::None;
    TEvent done(true, false);
    std::thread run([&] {
      try {
        stepper->ProcessCommands(target, mode, first);
      } catch (...) {
        ADD_FAILURE() << "the run raised in round " << round;
      }
      done.SetEvent();
    });
    for (int i = 0; i < 5; ++i) {
      const int command = kCommands[random() % kCommands.size()];
      task->Post(command);
      if (command == kStepperStopMessage) token->Signal();
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 60));
    }
    // As a user would, press Stop until the run has ended.
    bool ended = false;
    for (int attempt = 0; attempt < 400 && !ended; ++attempt) {
      token->Signal();
      task->Post(kStepperStopMessage);
      ended = done.WaitFor(25) == wrSignaled;
    }
    if (!ended) {
      // The run thread is stuck on this frame's objects: nothing can be unwound safely.
      std::fprintf(stderr, "StepperStress: round %d did not end\n", round);
      std::abort();
    }
    run.join();
    EXPECT_EQ(stepper->TargetCount(), 0);
    token->Clear();
    owner->Clear();
  }
  task->Terminate();
}

}  // namespace
}  // namespace quillon
