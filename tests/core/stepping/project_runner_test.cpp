/*
 * Drives a project runner the way a host does: initialise it with a stepper, give it a project,
 * send commands, and pump the replies. Actions execute on another thread while the test waits for
 * replies and pumps them, and the visible runner state follows the pumped replies. Traced actions
 * show what was executed, the channel shows the build messages, and a subscriber on the shared
 * message service shows the start and completion notices. Errors of a run surface as exceptions
 * from Pump, ahead of the completion.
 */
#include "core/stepping/project_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "core/base/event.h"
#include "core/stepping/project_run_fixture.h"
#include "core/contracts/project_runner_messages.h"
#include "core/stepping/project_task.h"
#include "core/stepping/stepper.h"

namespace quillon {
namespace {

using Texts = std::vector<std::string>;

class CountingSubscriber : public IProjectRunnerMessageSubscriber {
 public:
  void Dispatch(const TProjectRunnerMessage& message) override { ids.push_back(message.Msg); }
  std::vector<uint32_t> ids;
};

// Combines the project fixture with a runner, a completion counter and the first error text. Tests
// call Start only after adding their actions, except where they test the call order itself.
class ProjectRunner : public testing::ProjectRunFixture {
 protected:
  void SetUp() override {
    ProjectRunFixture::SetUp();
    // The message service is shared by the whole process, so TearDown has to take this subscriber
    // out again or it would stay registered for later tests.
    ProjectRunnerMessageService()->SubScribe(subscriber_, 0);
    runner_.SetOnCompleted([this](TProjectRunner&) { ++completed_; });
  }
  void TearDown() override {
    ProjectRunnerMessageService()->UnSubScribe(subscriber_);
    ProjectRunFixture::TearDown();
  }
  void Start() {
    runner_.Init(stepper_);
    runner_.SetProject(instance_, project_);
  }
  // Pumps replies until `count` runs completed; the first exception of a run is kept.
  bool WaitForCompletion(int count = 1) {
    // completed_ is not reset between runs, so a test waits for 2 after its second Run. The
    // deadline turns a lost reply into a failed assertion instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (completed_ < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      runner_.WaitForReply(100);
      try {
        runner_.Pump();
      } catch (const Exception& e) {
        // The loop goes on after an exception because the completion is a separate, later reply.
        // Later errors are dropped so that the cause is what the test compares.
        if (error_.empty()) error_ = e.Message();
      }
    }
    return true;
  }

  TProjectRunner runner_;
  std::shared_ptr<TStepper> stepper_ = std::make_shared<TStepper>();
  std::shared_ptr<CountingSubscriber> subscriber_ = std::make_shared<CountingSubscriber>();
  int completed_ = 0;
  std::string error_;
};

TEST_F(ProjectRunner, CallOrderFaults) {
  try {
    runner_.Run();
    FAIL() << "Run without Init";
  } catch (const EProjectRunnerException& e) {
    EXPECT_EQ(e.Message(),
              "Init needs to be called before interacting with the Project Runner. The stepper has not been initialise.");
  }
  runner_.Init(stepper_);
  try {
    runner_.Init(std::make_shared<TStepper>());
    FAIL() << "Init twice";
  } catch (const EProjectRunnerException& e) {
    EXPECT_EQ(e.Message(), "Init can only be called once for the project runner.");
  }
  // Before SetProject, Run posts nothing.
  EXPECT_FALSE(runner_.GetState().CanRun());
  runner_.Run();
  // The timeout is the expected result: with no project set, Run queues no work that could answer.
  EXPECT_FALSE(runner_.WaitForReply(200));
  runner_.SetProject(instance_, nullptr);
  EXPECT_FALSE(runner_.GetState().CanRun());
}

TEST_F(ProjectRunner, AOneActionProjectRunsFromRunToReply20) {
  Add(List("Default"), "only");
  Start();
  // Pumping after SetProject brings the state up to date, so that CanRun can be checked before the
  // command.
  runner_.Pump();
  EXPECT_TRUE(runner_.GetState().CanRun());
  runner_.Run();
  ASSERT_TRUE(WaitForCompletion());
  EXPECT_EQ(error_, "");
  EXPECT_EQ(Executed(), (Texts{"only"}));
  EXPECT_TRUE(runner_.GetRunResult());
  EXPECT_EQ(Count(TCoreBuildStartMessage::ID), 1u);
  EXPECT_EQ(Count(TCoreBuildEndMessage::ID), 1u);
  EXPECT_EQ(subscriber_->ids, (std::vector<uint32_t>{kProjectStartedMessage, kProjectCompletedMessage}));
  const auto& state = runner_.GetState();
  EXPECT_TRUE(state.IsStopped()) << state.IsRunning() << state.CanRun() << state.IsWaiting() << state.CanStop();
}

TEST_F(ProjectRunner, ASummaryReplyShowsOnlyAfterPump) {
  TEvent release(true, false);
  std::atomic<bool> started{false};
  auto blocking = Add(List("Default"), "blocking");
  blocking->OnExecute = [&](testing::TTracedAction&) {
    started = true;
    // The action holds the run open until the test releases it. The time limit keeps a failed test
    // from blocking the run forever.
    release.WaitFor(20000);
    return true;
  };
  Start();
  runner_.Pump();
  runner_.Run();
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The reply has arrived but is not applied yet, so IsRunning is still false below and changes
  // with Pump.
  ASSERT_TRUE(runner_.WaitForReply(5000));
  EXPECT_FALSE(runner_.GetState().IsRunning());
  runner_.Pump();
  EXPECT_TRUE(runner_.GetState().IsRunning());
  release.SetEvent();
  ASSERT_TRUE(WaitForCompletion());
  EXPECT_FALSE(runner_.GetState().IsRunning());
}

TEST_F(ProjectRunner, AStopDuringARunEndsItAfterTheCurrentAction) {
  TEvent release(true, false);
  std::atomic<bool> started{false};
  auto blocking = Add(List("Default"), "blocking");
  blocking->OnExecute = [&](testing::TTracedAction&) {
    started = true;
    release.WaitFor(20000);
    return true;
  };
  Add(List("Default"), "never");
  Start();
  runner_.Run();
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The stop has to be sent before the release. In the other order the second action could start
  // before the stop is seen.
  runner_.Stop();
  release.SetEvent();
  ASSERT_TRUE(WaitForCompletion());
  // A stop does not cut off the action in progress: it finishes, the next one is skipped, and the
  // build end message is still sent.
  EXPECT_EQ(Executed(), (Texts{"blocking"}));
  EXPECT_EQ(Count(TCoreBuildEndMessage::ID), 1u);
  // The token was cleared with reply 20: the next run runs every action.
  runner_.Run();
  ASSERT_TRUE(WaitForCompletion(2));
  // The trace is cumulative: the first entry is the stopped run, the other two are the full second
  // run.
  EXPECT_EQ(Executed(), (Texts{"blocking", "blocking", "never"}));
}

TEST_F(ProjectRunner, TerminateActionEndsTheRunningAction) {
  std::atomic<bool> started{false};
  std::atomic<bool> terminated{false};
  auto waiting = Add(List("Default"), "waiting");
  // Without this the state would not offer CanTerminateAction, and the loop below would never send
  // the command.
  waiting->SetCanTerminate(true);
  waiting->OnExecute = [&](testing::TTracedAction& action) {
    started = true;
    terminated = action.WaitForTermination(20000);
    return true;
  };
  Start();
  runner_.Run();
  // The command is taken once the host has seen that the action may be terminated.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Pumping has to continue here, since CanTerminateAction changes through replies. The command
  // may be sent more than once before the action notices it.
  while (!terminated && std::chrono::steady_clock::now() < deadline) {
    runner_.WaitForReply(10);
    runner_.Pump();
    if (started && runner_.GetState().CanTerminateAction()) runner_.TerminateAction();
  }
  EXPECT_TRUE(terminated);
  // Waiting for the end also keeps the captured locals alive while the action still uses them.
  ASSERT_TRUE(WaitForCompletion());
}

TEST_F(ProjectRunner, TwoListsToRunSendOneStartAndOneEnd) {
  Add(List("Default"), "default");
  Step("First");
  Step("Second");
  Start();
  // The chosen lists replace the start list, so default is not executed. IDs match without regard
  // to case, as second finds Second, and both lists share one build start and one build end.
  runner_.SetTargetsToRun(instance_, {"First", "second"});
  runner_.Run();
  ASSERT_TRUE(WaitForCompletion());
  EXPECT_EQ(Executed(), (Texts{"First", "Second"}));
  EXPECT_EQ(Count(TCoreBuildStartMessage::ID), 1u);
  EXPECT_EQ(Count(TCoreBuildEndMessage::ID), 1u);
}

TEST_F(ProjectRunner, AnUnknownListToRunIsNamedAndNothingIsKept) {
  Step("First");
  Start();
  try {
    // First is valid and comes before the unknown ID, yet it is not kept either: the following Run
    // falls back to the start list.
    runner_.SetTargetsToRun(instance_, {"First", "Nowhere"});
    FAIL() << "an unknown ID was taken";
  } catch (const EProjectRunnerException& e) {
    EXPECT_EQ(e.Message(), "No action list has the ID [Nowhere]");
  }
  Add(List("Default"), "default");
  runner_.Run();
  ASSERT_TRUE(WaitForCompletion());
  EXPECT_EQ(Executed(), (Texts{"default"}));
}

TEST_F(ProjectRunner, AStopWhileIdleDoesNotStopTheNextRun) {
  Add(List("Default"), "one");
  Add(List("Default"), "two");
  Start();
  // No run is active, so this request must leave nothing behind that would cancel the Run after
  // it.
  runner_.Stop();
  runner_.Run();
  ASSERT_TRUE(WaitForCompletion());
  EXPECT_EQ(Executed(), (Texts{"one", "two"}));
}

TEST_F(ProjectRunner, ASecondRunRunsTheDependenciesAgain) {
  Add(List("Default"), "main");
  Step("Dep");
  Depend("Default", "Dep");
  Start();
  runner_.Run();
  ASSERT_TRUE(WaitForCompletion());
  runner_.Run();
  ASSERT_TRUE(WaitForCompletion(2));
  // What counts as already run is forgotten between runs, so Dep comes again. Two runs with a
  // start and a completion each give the four messages below.
  EXPECT_EQ(Executed(), (Texts{"Dep", "main", "Dep", "main"}));
  EXPECT_EQ(subscriber_->ids.size(), 4u);
}

TEST_F(ProjectRunner, AMissingDependencyReachesTheHostAsReply99ThenReply20) {
  Add(List("Default"), "main");
  Depend("Default", "Nowhere");
  Start();
  runner_.Run();
  ASSERT_TRUE(WaitForCompletion());
  // The dependency is looked up before the list's own actions run, so main never executes, and the
  // run still completes after the error.
  EXPECT_EQ(error_, "Action List [Nowhere] not found in Action List Collection provided");
  EXPECT_TRUE(Executed().empty());
}

TEST_F(ProjectRunner, AStartListWithoutExecutableActionFailsTheRunTask) {
  auto disabled = Add(List("Default"), "off");
  // The list is not empty, but its one action is disabled, which leaves the run without a first
  // action.
  disabled->SetEnabled(false);
  Start();
  runner_.Run();
  ASSERT_TRUE(WaitForCompletion());
  EXPECT_EQ(error_, "ProcessInitialStepMode - first action is nil");
}

TEST_F(ProjectRunner, AfterShutdownNothingIsStoppedAndCommandsAreIgnored) {
  Add(List("Default"), "only");
  Start();
  runner_.Shutdown();
  EXPECT_FALSE(runner_.GetState().IsStopped());
  runner_.Run();
  // A second Shutdown is allowed, and the Run between the two executes nothing.
  runner_.Shutdown();
  EXPECT_TRUE(Executed().empty());
}

}  // namespace
}  // namespace quillon
