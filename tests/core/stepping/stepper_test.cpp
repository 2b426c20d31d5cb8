/*
 * Checks a stepper between its two sides: commands reach it as messages on a worker task, while
 * the test plays the run and calls Init, PushTarget and ProcessCommands itself. State reports
 * travel the other way, as summaries posted to an owner queue that the test empties. Waiting for a
 * probe message behind each command keeps the two threads in step. The remaining tests cover the
 * target stack, failures in nested runs, project hooks carried out on a host thread that pumps a
 * queue, and hooks around the worker's life.
 */
#include "core/stepping/stepper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/base/main_thread_queue.h"
#include "core/base/task_message_queue.h"
#include "core/contracts/target_interface.h"
#include "core/stepping/fake_application_instance.h"
#include "core/stepping/test_targets.h"

namespace quillon {
namespace {

using testing::TRecordingTarget;
using testing::TypedAction;

// Runs the function a message 999 carries, so a test knows when the commands before it ran.
class TProbeStepper : public TStepper {
 public:
  using TStepper::TStepper;
  void HandleMessage(TaskContext& task, TaskMessage& message) override {
    if (message.id == 999) {
      // The cast needs exactly a std::function<void()> in the payload and throws for a bare
      // lambda, which is why Command wraps its own.
      std::any_cast<std::function<void()>>(message.payload)();
      return;
    }
    TStepper::HandleMessage(task, message);
  }
};

// A stepper running in its worker task, whose replies are collected by the test.
class StepperTest : public ::testing::Test {
 protected:
  // The assertion leaves this helper alone, so a worker that fails to start marks the test as
  // failed without ending it.
  void Start(std::shared_ptr<TStepper> stepper) {
    stepper_ = std::move(stepper);
    task_ = stepper_->CreateOmniTask("ProjectRunner", owner_);
    ASSERT_TRUE(task_->Start());
  }
  void TearDown() override {
    // The worker is ended before the members it uses are destroyed. Tests that never call Start
    // have no task.
    if (task_) task_->Terminate();
  }
  // Posts a command and waits until the worker has handled it.
  void Command(int id) {
    task_->Post(id);
    // The event is shared because the probe may still run after the wait has given up at 10
    // seconds and this function has returned. Messages are handled in the order posted, so a
    // signaled event means the command is done.
    auto handled = std::make_shared<TEvent>();
    task_->Post(999, std::function<void()>([handled] { handled->SetEvent(); }));
    ASSERT_EQ(handled->WaitFor(10000), wrSignaled);
  }
  // Empties the queue and drops messages of other kinds, so a later call returns just what was
  // posted in between.
  std::vector<TSummaryState> Summaries() {
    std::vector<TSummaryState> out;
    TaskMessage message;
    while (owner_->TryTake(message)) {
      if (message.id == kStepperStateMessage) out.push_back(std::any_cast<TSummaryState>(message.payload));
    }
    return out;
  }

  std::shared_ptr<TaskMessageQueue> owner_ = std::make_shared<TaskMessageQueue>();
  std::shared_ptr<TStepper> stepper_;
  std::shared_ptr<Task> task_;
};

TEST_F(StepperTest, EmptyTargetsAreRefusedWithTheirMessages) {
  auto stepper = std::make_shared<TStepper>();
  try {
    stepper->PushTarget(nullptr);
    // Reached when nothing was raised; without it a call that accepted null would pass unnoticed.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Nil target is being pushed on the stack!");
  }
  try {
    stepper->Init(nullptr);
    FAIL();
  } catch (const EArgumentNilException& e) {
    EXPECT_EQ(e.Message(), "ABaseTarget in TStepper.Init was passed as nil");
  }
  // The refused calls left nothing behind, and an empty stack answers null instead of raising.
  EXPECT_EQ(stepper->CurrentTarget(), nullptr);
  stepper->UpdateStackTarget(false, true, true, false, true, "x", "y");  // empty stack: nothing
  EXPECT_EQ(stepper->PopTarget(), nullptr);
}

TEST_F(StepperTest, InitPostsTheFirstSummaryAndARefusedCommandPostsNothing) {
  Start(std::make_shared<TProbeStepper>());
  auto base = std::make_shared<TRecordingTarget>();
  base->GetRunnerState()->SetTo(asRunning);  // running: Run is refused
  stepper_->Init(base);
  // Read without waiting, so the summary must be in the queue by the time Init returns.
  std::vector<TSummaryState> first = Summaries();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].FIsRunning);
  EXPECT_FALSE(first[0].FCanRun);

  Command(kStepperRunMessage);
  // Command has waited for the worker, so an empty list means the Run was refused and not that it
  // is still on its way.
  EXPECT_TRUE(base->Calls().empty());
  EXPECT_TRUE(Summaries().empty());
  stepper_->TargetUpdated();  // unchanged: nothing posted
  EXPECT_TRUE(Summaries().empty());

  // Pause is accepted in the same state, which shows that the refusal concerned Run and that the
  // worker does deliver commands.
  Command(kStepperPauseMessage);
  EXPECT_EQ(base->Calls(), (std::vector<std::string>{"Pause"}));
}

// The stepper still keeps its summary up to date, and GetSummaryState answers it; what is left out
// is the post to the owner.
TEST_F(StepperTest, AStepperWithATokenOverrideNeverPostsItsSummary) {
  auto token = std::make_shared<CancellationToken>();
  Start(std::make_shared<TProbeStepper>(token));
  EXPECT_EQ(stepper_->GetCancellationToken(), token);
  auto base = std::make_shared<TRecordingTarget>();
  stepper_->Init(base);
  base->GetRunnerState()->SetTo(asRunning);
  base->GetRunnerState()->SendStateUpdate();
  EXPECT_TRUE(stepper_->GetSummaryState().FIsRunning);
  EXPECT_TRUE(Summaries().empty());
}

TEST_F(StepperTest, StepCommandsKeepTheStepModeAndANestedReturnLeavesTheCallerPaused) {
  Start(std::make_shared<TProbeStepper>());
  auto caller = std::make_shared<TRecordingTarget>();
  caller->GetRunnerState()->SetNextAction(TypedAction());
  stepper_->Init(caller);
  Command(kStepperStepOverMessage);
  EXPECT_EQ(stepper_->GetStepMode(), TSteppingMode::SteppingOver);

  // The caller is put on the stack as a target in the middle of its run would be. The nested run
  // is started with mode None, yet the stepper must come back to stepping over and leave the
  // caller paused.
  stepper_->PushTarget(caller);
  auto nested = std::make_shared<TRecordingTarget>();
  nested->Body = [](IStepper&) {};
  stepper_->ProcessCommands(nested, TSteppingMode::None, nullptr);
  EXPECT_EQ(stepper_->GetStepMode(), TSteppingMode::SteppingOver);
  EXPECT_TRUE(caller->GetRunnerState()->GetIsPaused());
  // Getting the caller here shows that ProcessCommands took the nested target off again.
  EXPECT_EQ(stepper_->PopTarget(), caller);
}

// A report that changes nothing of a target's own is dropped, but the summary may have been
// another target's since: a caller that reports the answers it gave before a nested run is
// posted again.
TEST_F(StepperTest, ACallerRepeatingItsAnswersAfterANestedRunIsPostedAgain) {
  Start(std::make_shared<TProbeStepper>());
  auto caller = std::make_shared<TRecordingTarget>();
  // Captured by reference, since a shared pointer held by the target's own Body would keep the
  // target alive for good. The nested Body takes just the state for the same reason.
  caller->Body = [&caller](IStepper& stepper) {
    caller->GetRunnerState()->SetTo(asRunning);
    caller->GetRunnerState()->SendStateUpdate();
    caller->GetRunnerState()->SendStateUpdate();  // the same answers again: nothing posted
    auto nested = std::make_shared<TRecordingTarget>();
    nested->Body = [state = nested->GetRunnerState()](IStepper&) {
      state->SetTo(asPaused);
      state->SendStateUpdate();
    };
    stepper.ProcessCommands(nested, TSteppingMode::None, nullptr);
    caller->GetRunnerState()->SendStateUpdate();
  };
  stepper_->ProcessCommands(caller, TSteppingMode::None, nullptr);
  std::vector<TSummaryState> posted = Summaries();
  // Four reports give three posts: running, its repeat dropped, waiting from the nested target,
  // then running again.
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_TRUE(posted[0].FIsRunning);
  EXPECT_TRUE(posted[1].FIsWaiting);
  EXPECT_TRUE(posted[2].FIsRunning);
  EXPECT_FALSE(posted[2].FIsWaiting);
}

// One kind of exception, with what the caller's state must say once it has passed through.
struct NestedFailure {
  std::string name;
  std::function<void()> raise;
  bool buildStopped;
  bool buildStoppedResult;
};

class NestedFailures : public ::testing::TestWithParam<NestedFailure> {};

TEST_P(NestedFailures, TheCallerTakesTheOutcomeAndTheExceptionContinues) {
  auto stepper = std::make_shared<TStepper>();
  auto caller = std::make_shared<TRecordingTarget>();
  stepper->PushTarget(caller);
  auto nested = std::make_shared<TRecordingTarget>();
  bool handlerBack = false;
  // Set before the run so that the report sent after the exception can show this handler is in
  // place again.
  nested->GetStepState()->SetOnStateChanged([&](ISteppingTargetState&) { handlerBack = true; });
  nested->Body = [&](IStepper&) { GetParam().raise(); };
  EXPECT_ANY_THROW(stepper->ProcessCommands(nested, TSteppingMode::None, nullptr));
  // The one target left is the caller pushed above, so the nested one was removed although its run
  // raised.
  EXPECT_EQ(stepper->TargetCount(), 1) << "the stack stays balanced";
  EXPECT_EQ(caller->GetRunnerState()->GetBuildStopped(), GetParam().buildStopped);
  EXPECT_EQ(caller->GetRunnerState()->GetBuildStoppedResult(), GetParam().buildStoppedResult);
  nested->GetStepState()->SendStateUpdate();
  EXPECT_TRUE(handlerBack) << "the nested state's own handler is put back";
}

// A parameter error does not stop the caller's build, so the pair is false and true. Another
// exception stops it with a failed result, giving true and false.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NestedFailures,
    ::testing::Values(
        NestedFailure{"Parameter", [] { throw ETargetParameterException("bad parameter"); }, false, true},
        NestedFailure{"Other", [] { throw Exception("failed"); }, true, false}),
    [](const auto& info) { return info.param.name; });

// The base given to Init does not see a command while another target lies on the stack.
TEST_F(StepperTest, ACommandFindsTheTopOfTheStackBeforeTheBase) {
  Start(std::make_shared<TProbeStepper>());
  auto base = std::make_shared<TRecordingTarget>();
  stepper_->Init(base);
  auto top = std::make_shared<TRecordingTarget>();
  stepper_->PushTarget(top);
  Command(kStepperRunMessage);
  EXPECT_EQ(top->Calls(), (std::vector<std::string>{"SendRun"}));
  EXPECT_TRUE(base->Calls().empty());
  // No one popped the top target, so a null answer afterwards means that Reset emptied the stack.
  stepper_->Reset();
  EXPECT_EQ(stepper_->CurrentTarget(), nullptr);
}

TEST_F(StepperTest, ProjectHooksRunOnThePumpingHostThread) {
  auto stepper = std::make_shared<TStepper>();
  MainThreadQueue* hostQueue = nullptr;
  std::atomic<bool> ready{false};
  std::atomic<bool> stop{false};
  std::thread::id hostId;
  std::thread host([&] {
    MainThreadQueue queue;
    // The queue lives on the host thread's stack, so the pointer is good until that thread ends.
    // The flag ready is set last, which makes the pointer and the id visible to the test once it
    // sees the flag.
    hostQueue = &queue;
    hostId = std::this_thread::get_id();
    ready = true;
    while (!stop) {
      // The wait is limited to 5 milliseconds so that stop is noticed even when no work arrives.
      queue.Pending().WaitFor(5);
      queue.Pump();
    }
  });
  while (!ready) std::this_thread::yield();
  stepper->SetMainThreadQueue(*hostQueue);

  auto parent = std::make_shared<testing::FakeApplicationInstance>("parent.tqp5");
  auto child = std::make_shared<testing::FakeApplicationInstance>("child.tqp5");
  std::shared_ptr<IKWApplicationInstance> opened;
  // With no hook set there is nothing to open the project, and the answer is false.
  EXPECT_FALSE(stepper->OpenProject(opened, "child.tqp5", parent, true, false)) << "no hook";
  std::vector<std::string> calls;
  stepper->SetOnOpenProject([&](const std::string& file, const std::shared_ptr<IKWApplicationInstance>& from, bool,
                                bool) -> std::shared_ptr<IKWApplicationInstance> {
    EXPECT_EQ(std::this_thread::get_id(), hostId);
    calls.push_back("open " + file + " from " + from->GetProjectFileName());
    return child;
  });
  stepper->SetOnReleaseProject([&](const std::string& file, const std::string& parentFile) {
    EXPECT_EQ(std::this_thread::get_id(), hostId);
    calls.push_back("release " + file + " of " + parentFile);
    return true;
  });
  stepper->SetOnProjectReady([&](const std::shared_ptr<IKWApplicationInstance>& instance) {
    calls.push_back("ready " + instance->GetProjectFileName());
  });
  EXPECT_TRUE(stepper->OpenProject(opened, "child.tqp5", parent, true, false));
  EXPECT_EQ(opened, child);
  stepper->ProjectReady(child);
  EXPECT_TRUE(stepper->ReleaseProject(child, parent));
  bool synced = false;
  // The result is read straight after the call, so InternalSync must return only once the function
  // has run on the host.
  stepper->InternalSync([&] { synced = std::this_thread::get_id() == hostId; });
  EXPECT_TRUE(synced);
  EXPECT_EQ(calls, (std::vector<std::string>{"open child.tqp5 from parent.tqp5", "ready child.tqp5",
                                             "release child.tqp5 of parent.tqp5"}));
  // Calls that need the host must come before this line, for nobody pumps the queue afterwards.
  // Joining without setting stop would never return.
  stop = true;
  host.join();
}

TEST_F(StepperTest, ThreadHooksRunOnTheWorkerAsItStartsAndEnds) {
  std::atomic<int> starts{0};
  std::atomic<int> ends{0};
  // Set before Start, since the first hook runs as the worker starts.
  SetStepperThreadHooks({[&] { ++starts; }, [&] { ++ends; }});
  Start(std::make_shared<TProbeStepper>());
  // The count is read without waiting, so the start hook must be through when Start returns.
  EXPECT_EQ(starts.load(), 1);
  task_->Terminate();
  // Emptied so that TearDown does not terminate the task a second time.
  task_.reset();
  EXPECT_EQ(ends.load(), 1);
  // The hooks belong to no single stepper and refer to this test's local counters, so they must be
  // cleared before it returns.
  SetStepperThreadHooks({});
}

}  // namespace
}  // namespace quillon
