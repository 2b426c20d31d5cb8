// The loops, Exit Loop and the decisions under the real action-list runner: conditions from the
// test script engine, Exit Loop out of try blocks, a second run of the same list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/flowcontrol/else_actions.h"
#include "core/actions/flowcontrol/exit_loop_action.h"
#include "core/actions/flowcontrol/for_loop_action.h"
#include "core/actions/flowcontrol/if_then_action.h"
#include "core/actions/flowcontrol/try_except_finally_actions.h"
#include "core/actions/flowcontrol/while_action.h"
#include "core/stepping/exception_block_stack.h"
#include "core/stepping/runner_fixture.h"

namespace quillon {
namespace {

using testing::TTracedAction;
using Names = std::vector<std::string>;

// Tests build a tree of actions under the root, run it and compare Executed() with the names
// expected. Siblings run in the order they were placed, so the order of the Place and Add calls in
// a test is the order of the list under test.
class FlowControlRunTest : public testing::RunnerFixture {
 protected:
  // One of the flow-control actions under parent (the root when none).
  template <class A>
  std::shared_ptr<A> Place(const std::shared_ptr<TKWAction>& parent = nullptr) {
    auto action = std::make_shared<A>();
    action->SetParent(parent ? parent : RootRef());
    return action;
  }
  std::shared_ptr<TKWForLoop> For(int32_t from, int32_t to, const std::shared_ptr<TKWAction>& parent = nullptr) {
    auto loop = Place<TKWForLoop>(parent);
    loop->FromValue = from;
    loop->ToValue = to;
    // Body reads this variable by name and the If compares "%Item%", so the three must agree.
    loop->SetKWVariable("Item");
    loop->LoopValueInLogTitle = false;
    return loop;
  }
  static void SetCondition(TKWAction& action, const std::string& text) {
    action.GetCondition()->SetScript(text);
    action.GetCondition()->SetScriptLanguage("TestScript");
  }
  // A traced action that records the loop variable too.
  std::shared_ptr<TTracedAction> Body(const std::string& name, const std::shared_ptr<TKWAction>& parent) {
    auto body = Add(name, parent);
    // The action's own name is traced before this hook runs, so one pass leaves two entries, such
    // as "body" and then "body=1".
    body->OnExecute = [this, name](TTracedAction&) {
      trace_->Add(name + "=" + Variable("Item"));
      return true;
    };
    return body;
  }
};

TEST_F(FlowControlRunTest, ForRunsItsPassesAndTheListGoesOn) {
  auto loop = For(1, 5);
  // From 1 to 5 by 2 the values are 1, 3 and 5, hence three passes; the last value is still run.
  loop->StepValue = 2;
  Body("body", loop);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"body", "body=1", "body", "body=3", "body", "body=5", "after"}));
  EXPECT_EQ(loop->GetIterationCount(), 3);
}

TEST_F(FlowControlRunTest, ExitLoopInsideAnIfEndsTheForAndASecondRunStartsAfresh) {
  auto loop = For(1, 5);
  Body("body", loop);
  auto decision = Place<TKWIfThenAction>(loop);
  // The text is expanded anew on each pass: "1" differs from "2", so the first pass goes on, and
  // the second enters the If and reaches Exit Loop. Neither "never" nor the passes for 3 to 5 may
  // then run.
  decision->SetValue1("%Item%");
  decision->SetValue2("2");
  Place<TExitLoopAction>(decision);
  Add("never", decision);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"body", "body=1", "body", "body=2", "after"}));

  // Only the runner is new. The actions keep whatever state the first run left in them, and the
  // trace is not cleared, so the list expected below holds both runs one after the other.
  runner_ = NewRunner();
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"body", "body=1", "body", "body=2", "after", "body", "body=1", "body", "body=2", "after"}));
}

TEST_F(FlowControlRunTest, ExitLoopFromATryInsideTheLoopRunsTheFinallyFirst) {
  auto loop = For(1, 3);
  Body("body", loop);
  auto tryAction = Place<TKWTryAction>(loop);
  Place<TExitLoopAction>(tryAction);
  Add("skipped", tryAction);
  // The except, finally and end block actions are siblings of the try, not its children. Leaving
  // by Exit Loop is no exception, so "handler" must stay out of the trace while "cleanup" appears.
  Add("handler", Place<TKWExceptAction>(loop));
  Add("cleanup", Place<TKWFinallyAction>(loop));
  Place<TKWEndBlockAction>(loop);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"body", "body=1", "cleanup", "after"}));
  // Leaving the loop from inside the try must also take its block off the stack; an entry left
  // behind would still count as open for the actions after the loop.
  EXPECT_EQ(runner_->GetExceptionBlockStack()->Depth(), 0);

  // Entered again, the loop starts from its first value and leaves the same way.
  runner_ = NewRunner();
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"body", "body=1", "cleanup", "after", "body", "body=1", "cleanup", "after"}));
}

TEST_F(FlowControlRunTest, ExitLoopFromNestedTriesRunsEachFinallyInnermostFirst) {
  auto loop = Place<TWhileAction>();
  // The condition stays true, so only Exit Loop can end this loop.
  SetCondition(*loop, "true");
  auto outerTry = Place<TKWTryAction>(loop);
  auto innerTry = Place<TKWTryAction>(outerTry);
  Place<TExitLoopAction>(innerTry);
  // The inner finally is a child of the outer try, next to the inner try, so the exit has to pass
  // through two levels of blocks before it reaches the loop.
  Add("inner cleanup", Place<TKWFinallyAction>(outerTry));
  Place<TKWEndBlockAction>(outerTry);
  Add("outer cleanup", Place<TKWFinallyAction>(loop));
  Place<TKWEndBlockAction>(loop);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"inner cleanup", "outer cleanup", "after"}));
  EXPECT_EQ(loop->GetIterations(), 1);
}

TEST_F(FlowControlRunTest, ExitLoopOutsideALoopFailsTheList) {
  // Placed directly under the root, the action has no loop above it; the run must fail with the
  // message below.
  Place<TExitLoopAction>();
  Add("after");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Error: No loop found.. the Exit Loop action must be inside a loop or iterator."));
}

TEST_F(FlowControlRunTest, WhileRunsWhileItsConditionHolds) {
  auto loop = Place<TWhileAction>();
  SetCondition(*loop, "true");
  int passes = 0;
  Add("body", loop)->OnExecute = [&](TTracedAction&) {
    // The third pass changes the condition while the body is running. It is evaluated again before
    // a fourth pass, so the loop ends with three.
    if (++passes == 3) SetCondition(*loop, "false");
    return true;
  };
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"body", "body", "body", "after"}));
  EXPECT_EQ(loop->GetStatusText(), "3 Iterations");
  EXPECT_EQ(loop->GetActionStatus(), bsCompleted);
}

TEST_F(FlowControlRunTest, WhileFalseAtOnceIsSkipped) {
  auto loop = Place<TWhileAction>();
  SetCondition(*loop, "false");
  Add("body", loop);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"after"}));
  // A loop without a single pass counts as skipped, not as completed with zero iterations.
  EXPECT_EQ(loop->GetActionStatus(), bsSkipped);
}

TEST_F(FlowControlRunTest, ElseRunsInASecondRunThatSkipsTheIf) {
  auto decision = Place<TKWIfThenAction>();
  decision->SetValue1("1");
  decision->SetValue2("1");
  Add("then", decision);
  auto otherwise = Place<TKWElseAction>();
  Add("else", otherwise);
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"then"}));
  EXPECT_EQ(otherwise->GetActionStatus(), bsCompletedSkipped);

  // The two values are still equal, so it is the false condition alone that skips the If and lets
  // the Else run.
  SetCondition(*decision, "false");
  RootRef()->ResetBuildStatus();  // as a new run of the project does
  runner_ = NewRunner();
  EXPECT_TRUE(Run());
  // "then" comes from the first run and "else" from the second, as both share one trace.
  EXPECT_EQ(Executed(), (Names{"then", "else"}));

}

}  // namespace
}  // namespace quillon
