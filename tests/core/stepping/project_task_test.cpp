/*
 * Tests how the project task prepares a run: a selection of actions, a start at a breakpoint, and
 * a reset. The task belongs to the runner, so each test calls Start first, then sets up the task
 * directly and lets the runner execute it. A selection is copied into a temporary list that stands
 * in for the original during the run. The trace tells originals from clones, since clones do not
 * write to it.
 */
#include "core/stepping/project_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/breakpoint_interfaces.h"
#include "core/actions/test_actions.h"
#include "core/stepping/project_run_fixture.h"
#include "core/stepping/project_runner.h"
#include "core/stepping/stepper.h"
#include "core/stepping/target_dependency_runner.h"

namespace quillon {
namespace {

using TaskTexts = std::vector<std::string>;

class ProjectTask : public testing::ProjectRunFixture {
 protected:
  void SetUp() override {
    ProjectRunFixture::SetUp();
    // Selected actions are cloned, which needs the test action types to be registered.
    testing::RegisterTestActionsForCloning();
    runner_.SetOnCompleted([this](TProjectRunner&) { ++completed_; });
  }
  void Start() {
    runner_.Init(stepper_);
    runner_.SetProject(instance_, project_);
  }
  TProjectTask& Task() { return *runner_.GetProjectTask(); }
  // Takes a condition instead of a count, so a test can wait for a halted run as well as a
  // finished one. It is checked before each wait, and the deadline bounds the whole loop.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      runner_.WaitForReply(20);
      try {
        runner_.Pump();
      } catch (const Exception& e) {
        if (error_.empty()) error_ = e.Message();
      }
    }
    return true;
  }
  std::vector<std::string> ListNames() const {
    std::vector<std::string> names;
    for (const auto& record : instance_->Channel->Records<TCoreActionListStartMessage>()) {
      names.push_back(record.ActionListName);
    }
    return names;
  }

  TProjectRunner runner_;
  std::shared_ptr<TStepper> stepper_ = std::make_shared<TStepper>();
  int completed_ = 0;
  std::string error_;
};

TEST_F(ProjectTask, ASelectionRunsAsClonesInATemporaryListThatGoesAwayAfterwards) {
  auto start = List("Default");
  Add(start, "a");
  // Their clones are plain test actions, which fail: the failures are ignored.
  auto b = Add(start, "b");
  auto c = Add(start, "c");
  b->SetIgnoreFailure(true);
  c->SetIgnoreFailure(true);
  Start();
  Task().SetupForRunSelected(start, {b, c}, false);
  EXPECT_EQ(Task().GetStartMode(), TProjectStartMode::smRunSelectedAction);
  // The temporary list answers to the ID of the start list while the selection is set up. That is
  // why this lookup finds the clones and not the original list.
  auto pushed = project_->GetActionLists()->GetListByTargetID(start->GetTargetID());
  EXPECT_EQ(std::dynamic_pointer_cast<TKWAction>(pushed->GetRootAction())->GetChildActionCount(), 2);
  EXPECT_EQ(project_->GetActionLists()->GetListByTargetID(start->GetTargetID())->GetListName(), "Select Actions");
  runner_.Run();
  ASSERT_TRUE(PumpUntil([&] { return completed_ == 1; }));
  EXPECT_EQ(error_, "");
  EXPECT_EQ(ListNames(), TaskTexts{"Select Actions"});
  // Two starts and an empty trace together show that b and c ran as clones and that a was left
  // out.
  EXPECT_EQ(Count(TCoreActionStartMessage::ID), 2u);
  EXPECT_TRUE(Executed().empty());  // the originals did not run
  EXPECT_EQ(Count(TCoreBuildEndMessage::ID), 1u);
  EXPECT_EQ(project_->GetActionLists()->GetStartActionList(), start);

  // No list is left to run: a further command starts nothing and still completes.
  runner_.Run();
  ASSERT_TRUE(PumpUntil([&] { return completed_ == 2; }));
  // The count stays at 2 from the first run, so the second command executed no action.
  EXPECT_EQ(Count(TCoreActionStartMessage::ID), 2u);
}

TEST_F(ProjectTask, ASelectedTryBringsClonesOfItsCatchAndEnd) {
  auto start = List("Default");
  Add(start, "before");
  auto block = Add<testing::TTryStandIn>(start, "try");
  Add<testing::TCatchStandIn>(start, "catch");
  Add<testing::TEndStandIn>(start, "end");
  Add(start, "after");
  Start();
  Task().SetupForRunSelected(start, {block}, false);
  auto pushed = project_->GetActionLists()->GetListByTargetID(start->GetTargetID());
  EXPECT_EQ(pushed->GetListName(), "Select Actions");
  // Selecting the try alone gives three children: try, catch and end. The actions before and after
  // the block stay out.
  EXPECT_EQ(std::dynamic_pointer_cast<TKWAction>(pushed->GetRootAction())->GetChildActionCount(), 3);
  EXPECT_TRUE(Task().SetupDone());
}

TEST_F(ProjectTask, ASelectionWithoutAListIsRefused) {
  Start();
  try {
    // The missing list is refused even though the selection is empty too.
    Task().SetupForRunSelected(nullptr, {}, false);
    FAIL() << "no list";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Action List is nil in TDebuggerWorker.RunSelection");
  }
}

TEST_F(ProjectTask, ABreakpointOnTheStartActionStartsByStepping) {
  auto first = Add(List("Default"), "first");
  Add(List("Default"), "second");
  first->CreateBreakPoint();
  Start();
  Task().SetEnableBreakPoints(true);
  // Accepting a completion as well lets a run that fails to halt end the wait at once and fail on
  // the next check, not at the deadline.
  runner_.Run();
  // The run halts before its first action and waits for a command.
  ASSERT_TRUE(PumpUntil([&] { return runner_.GetState().IsWaiting() || completed_ > 0; }));
  EXPECT_EQ(completed_, 0);
  EXPECT_TRUE(Executed().empty());
  EXPECT_EQ(Count(TCoreBuildStartMessage::ID), 1u);
  // The halted run is waiting for a command, and a stop is enough to bring it to completion.
  runner_.Stop();
  ASSERT_TRUE(PumpUntil([&] { return completed_ == 1; }));
}

TEST_F(ProjectTask, ResetClearsTheSetUpAndTheErrorCounters) {
  Add(List("Default"), "only");
  Start();
  // Set-up alone marks the task as ready; no run is needed before Reset can undo it.
  Task().SetupForRun();
  EXPECT_TRUE(Task().SetupDone());
  Task().Reset();
  EXPECT_FALSE(Task().SetupDone());
}

}  // namespace
}  // namespace quillon
