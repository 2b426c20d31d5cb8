/*
 * Checks how TKWParallelGroupAction runs its children as branches on other threads. The fixture
 * registers a fake run engine factory, which counts the branches that start and how many run at
 * once. A test builds a group, runs it through Drive or RunOnce, and then reads the outcome from
 * the group, its messages and the factory. The tests cover the thread limit, the start delay,
 * children that start no branch or are not allowed, the collected errors, and a stop during the
 * run.
 */
#include "core/actions/flowcontrol/parallel_group_action.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/flowcontrol/fake_run_engine_factory.h"
#include "core/actions/flowcontrol/flow_test_fixture.h"
#include "core/actions/flowcontrol/group_action.h"

namespace quillon {
namespace {

using flowtest::FlowTest;
using flowtest::TFakeRunEngineFactory;
using flowtest::TNote;
using flowtest::TStep;

// Stands for a Catch: banned as an immediate child of the group by its type.
class TCatchLike : public TKWAction {
  QUILLON_ACTION(TCatchLike, TKWAction)

 public:
  // This type alone gets the action refused directly below the group; deeper down it is accepted
  // as long as CanRunUnderAsync returns true.
  TKWActionType GetActionType() override { return atCatchAction; }
  std::string GetFormattedDescription() override { return "Catch"; }
  bool CanRunUnderAsync() override { return !Banned; }
  bool Banned = false;

 protected:
  bool Execute() override { return true; }
};

QUILLON_IMPLEMENT_CLASS(TCatchLike) {}

// Time moves only by the start delays; the end wait blocks briefly on its event.
class TStartClock : public IWaitClock {
 public:
  TimePoint Now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  bool WaitFor(TEvent& event, std::chrono::milliseconds duration) override {
    // The length tells the two waits apart: 100 ms is the end wait, and any other length is taken
    // for a start delay. A test that used a start delay of exactly 100 ms would not move this
    // clock.
    if (duration.count() != 100) {
      std::lock_guard lock(mutex_);
      delays_.push_back(duration.count());
      now_ += duration;
      return event.IsSet();
    }
    // The mutex is not held here, so other threads can read the clock during the wait.
    return event.WaitFor(10) == wrSignaled;
  }
  std::vector<int64_t> Delays() {
    std::lock_guard lock(mutex_);
    return delays_;
  }

 private:
  std::mutex mutex_;
  TimePoint now_{};
  std::vector<int64_t> delays_;
};

class ParallelGroupTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // Code that asks the container for a run engine factory during the test gets factory_, so its
    // counters cover the branches the group starts.
    TCoreIoCRegister::RegisterType<IKWRunEngineFactory>(
        true, [this]() -> std::shared_ptr<IInterface> { return factory_; });
  }
  std::shared_ptr<TKWParallelGroupAction> Group(int branches) {
    auto group = Add<TKWParallelGroupAction>();
    for (int i = 0; i < branches; ++i) Step("b" + std::to_string(i), group);
    return group;
  }

  std::shared_ptr<TFakeRunEngineFactory> factory_ = std::make_shared<TFakeRunEngineFactory>();
};

TEST_F(ParallelGroupTest, ALimitedGroupRunsEveryBranchButNeverMoreAtOnce) {
  auto group = Group(5);
  group->LimitThreads = true;
  group->SetMaxThreads(2);
  for (int i = 0; i < group->GetChildActionCount(); ++i) {
    // Each branch sleeps so that two of them overlap and the peak can reach the limit; branches
    // that ended at once might never run together. The final cast to TStep holds because Group
    // adds nothing but steps.
    std::static_pointer_cast<TStep>(std::dynamic_pointer_cast<TKWAction>(group->GetChildAction(i)))->OnRun = [] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
  }
  Step("after");
  // The branches are missing from the trace because the group runs them itself, and the driver
  // goes straight on to "after".
  EXPECT_EQ(Drive(group), (std::vector<std::string>{"ASync Action Group [Thread Limit: 2]", "after"}));
  EXPECT_EQ(factory_->Started(), 5);
  EXPECT_EQ(factory_->Peak(), 2);
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Running child actions asynchronously"));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Thread Limit: 2"));
  // The branches are the group's children again, in their order.
  ASSERT_EQ(group->GetChildActionCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(group->GetChildAction(i)->GetDescription(), "b" + std::to_string(i));
  EXPECT_EQ(group->GetActionStatus(), bsCompleted);
}

TEST_F(ParallelGroupTest, DisabledChildrenAndCommentsAreNoBranchesAndKeepTheirPlace) {
  auto group = Add<TKWParallelGroupAction>();
  Step("a", group);
  Add<TNote>(group);
  Step("off", group)->SetEnabled(false);
  Step("b", group);
  EXPECT_TRUE(RunOnce(*group));
  // Of the four children only "a" and "b" are started.
  EXPECT_EQ(factory_->Started(), 2);
  std::vector<std::string> order;
  for (int i = 0; i < group->GetChildActionCount(); ++i) order.push_back(group->GetChildAction(i)->GetDescription());
  EXPECT_EQ(order, (std::vector<std::string>{"a", "note", "off", "b"}));
}

TEST_F(ParallelGroupTest, SwitchedOffTheChildrenRunInOrder) {
  auto group = Group(2);
  group->DisableAsync = true;
  Step("after");
  // Here the driver visits the children itself, so they show up in the trace.
  EXPECT_EQ(Drive(group), (std::vector<std::string>{"ASync Action Group [Async Disabled]", "b0", "b1", "after"}));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Async disabled - running child actions sequentially"));
  EXPECT_EQ(factory_->Threads().size(), 0u);
}

TEST_F(ParallelGroupTest, ACatchDirectlyBelowFailsBeforeAnyBranchStarts) {
  auto group = Group(1);
  Add<TCatchLike>(group);
  EXPECT_FALSE(RunOnce(*group));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Action : Catch - cannot be an immediate child of an async group!"));
  // The step in front of the catch could run as a branch, but the children are checked before the
  // first start, so not even that one gets a thread.
  EXPECT_EQ(factory_->Threads().size(), 0u);
}

TEST_F(ParallelGroupTest, ADeeperActionThatCannotRunInABranchFailsTheGroup) {
  auto group = Group(0);
  auto inner = Add<TGroupAction>(group);
  Add<TCatchLike>(inner);  // allowed one level deeper ...
  EXPECT_TRUE(RunOnce(*group));
  Add<TCatchLike>(inner)->Banned = true;  // ... unless it cannot run in a branch at all
  EXPECT_FALSE(RunOnce(*group));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Action : Catch - cannot run under async groups!"));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Unsupported actions found under ASync action group."));
}

TEST_F(ParallelGroupTest, FailingBranchesAreReportedInBranchOrder) {
  auto group = Add<TKWParallelGroupAction>();
  for (const char* text : {"first", "second"}) {
    auto step = Step(std::string("fail ") + text, group);
    step->Fail = true;
    // The lambda is stored in the step itself, so it captures a plain pointer. A shared_ptr would
    // make the step own itself and it would never be freed.
    step->OnRun = [step = step.get(), text] { step->SendMessage(text, TStatusTag::Error); };
  }
  Step("fine", group);
  EXPECT_FALSE(RunOnce(*group));
  // The texts follow the order of the children, whichever branch ends first, and the step that
  // succeeds adds nothing.
  EXPECT_EQ(group->GetErrors(), "first\r\n\r\nsecond");
  // The run engine reads them through the base action.
  TKWAction& base = *group;
  EXPECT_EQ(base.GetErrorActionDescription(), "fail first\r\n\n\nfail second");
}

TEST_F(ParallelGroupTest, AStartDelayPacesTheStarts) {
  auto clock = std::make_shared<TStartClock>();
  auto group = Group(3);
  group->ThreadStartDelayMs = 500;
  group->SetWaitClock(clock);
  std::vector<int64_t> starts;
  factory_->OnBranchStart = [&] {
    starts.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(clock->Now().time_since_epoch()).count());
  };
  EXPECT_TRUE(RunOnce(*group));
  // The clock starts at zero and moves 500 ms per delay, so the first branch starts without
  // waiting and the delays fall between the starts.
  EXPECT_EQ(starts, (std::vector<int64_t>{0, 500, 1000}));
  EXPECT_EQ(group->GetFormattedDescription(), "ASync Action Group [Delay Start: 500ms]");
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Delay Start: 500ms"));
}

TEST_F(ParallelGroupTest, AStopEndsALimitedGroupWithoutStartingTheRest) {
  auto group = Group(5);
  group->LimitThreads = true;
  group->SetMaxThreads(2);
  // Holds the running branches until the stopper sets it. The 10 s limit is longer than the 5 s
  // allowed below, so a run that ended only by this timeout would fail the test.
  TEvent release{true, false};
  for (int i = 0; i < 5; ++i) {
    std::static_pointer_cast<TStep>(std::dynamic_pointer_cast<TKWAction>(group->GetChildAction(i)))->OnRun = [&] {
      release.WaitFor(10'000);
    };
  }
  std::thread stopper([&] {
    while (factory_->Started() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The stop comes before the release. The other way round, a branch could end first and free a
    // place for a third one, and the count of 2 would no longer be certain.
    group->StopSignalled();
    release.SetEvent();
  });
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(RunOnce(*group));
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
  EXPECT_EQ(factory_->Started(), 2);
  // No branch may still be running when the group returns, and the three that did not start must
  // be among its children again.
  for (const auto& thread : factory_->Threads()) EXPECT_TRUE(thread->GetFinished());
  EXPECT_EQ(group->GetChildActionCount(), 5);
}

TEST_F(ParallelGroupTest, SettingsAndTheirOlderForms) {
  TKWParallelGroupAction group;
  // A limit of 1 ends up as 2.
  group.SetMaxThreads(1);
  EXPECT_EQ(group.GetMaxThreads(), 2);
  // This older form counts in seconds, so 3 is kept as 3000 ms.
  group.SetThreadStartDelay(3);
  EXPECT_EQ(group.ThreadStartDelayMs, 3000u);
  EXPECT_EQ(group.GetThreadStartDelay(), 3);
  EXPECT_EQ(group.GetVariableNameSpace()->GetName(), "Async Group");
  EXPECT_TRUE(group.GetCanTerminate());
  EXPECT_EQ(group.GetFormattedDescription(), "ASync Action Group [Delay Start: 3000ms]");
  // The limit was already 2, but the description shows it only once this switch is on.
  group.LimitThreads = true;
  EXPECT_EQ(group.GetFormattedDescription(), "ASync Action Group [Thread Limit: 2, Delay Start: 3000ms]");
}

}  // namespace
}  // namespace quillon
