// For Loop, While Loop and Exit Loop, driven as the action-list runner drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/actions/flowcontrol/exit_loop_action.h"
#include "core/actions/flowcontrol/flow_test_fixture.h"
#include "core/actions/flowcontrol/for_loop_action.h"
#include "core/actions/flowcontrol/if_then_action.h"
#include "core/actions/flowcontrol/while_action.h"
#include "core/actions/action_script_interfaces.h"

namespace quillon {
namespace {

using flowtest::FlowTest;
using flowtest::TStep;

// Builds loops with literal bounds and collects in seen_ what the loop variable held on each pass.
// The tests then compare seen_ with the expected values, which shows both how many passes ran and
// in which order.
class LoopTest : public FlowTest {
 protected:
  std::shared_ptr<TKWForLoop> For(int32_t from, int32_t to, int32_t step) {
    auto loop = Add<TKWForLoop>();
    loop->FromValue = from;
    loop->ToValue = to;
    loop->StepValue = step;
    // Keeps the loop from writing its value into the log title; the title test turns this on
    // again.
    loop->LoopValueInLogTitle = false;
    return loop;
  }
  // A child that records the loop variable I on each pass.
  std::shared_ptr<TStep> Recorder(const std::shared_ptr<TKWAction>& parent) {
    auto step = Step("body", parent);
    step->OnRun = [this] { seen_.push_back(variables_->GetVariableValue("I").ToString()); };
    return step;
  }
  std::vector<std::string> seen_;
};

struct ForCase {
  int32_t from;
  int32_t to;
  int32_t step;
  std::vector<std::string> passes;
  // The number of passes the loop works out from its bounds: 1 to 5 by 2 gives (5 - 1) / 2 + 1 =
  // 3. It is 0 when the step leads away from the end, as with 5 to 1 by 1.
  int32_t announced;
};

class ForLoopPasses : public LoopTest, public ::testing::WithParamInterface<ForCase> {};

TEST_P(ForLoopPasses, RunTheChildrenOncePerValue) {
  const ForCase& c = GetParam();
  Define("I", btString, "");
  auto loop = For(c.from, c.to, c.step);
  loop->SetKWVariable("I");
  Recorder(loop);
  Step("after");
  auto trace = Drive(loop);
  EXPECT_EQ(seen_, c.passes);
  EXPECT_EQ(trace.back(), "after");
  EXPECT_EQ(loop->GetIterationCount(), c.announced);
}

// The last case ends at the largest int32_t. Adding the step once more would overflow, so the loop
// has to stop after that value without computing a next one in 32 bits.
INSTANTIATE_TEST_SUITE_P(Table, ForLoopPasses,
                         ::testing::Values(ForCase{1, 5, 2, {"1", "3", "5"}, 3},
                                           ForCase{5, 1, -1, {"5", "4", "3", "2", "1"}, 5},
                                           ForCase{1, 0, 1, {}, 0}, ForCase{5, 1, 1, {}, 0},
                                           ForCase{2147483645, 2147483647, 1, {"2147483645", "2147483646", "2147483647"}, 3}));

TEST_F(LoopTest, ALoopOverACommentRunsEveryPass) {
  auto loop = For(1, 5, 1);
  Add<flowtest::TNote>(loop);
  Step("after");
  auto trace = Drive(loop);
  // The loop is visited once for each value from 1 to 5, and a sixth time when it finds no value
  // left and lets the run go on to "after".
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "For [  ] = [ 1 ] To [ 5 ]"), 6);
  EXPECT_EQ(trace.back(), "after");
  // No loop variable is set, so the name between "with" and "set" is empty and two spaces remain.
  EXPECT_TRUE(HasMessage(TStatusTag::Success, "Looping with  set to 5"));
}

TEST_F(LoopTest, NoIterationsFailsWhenAsked) {
  auto loop = For(1, 0, 1);
  loop->SetFailIfNoIterations(true);
  Step("body", loop);
  EXPECT_FALSE(RunOnce(*loop));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Failing because there are no iterations to perform."));
}

TEST_F(LoopTest, TheEndComesFromAVariableLessOne) {
  Define("I", btString, "");
  Define("Count", btInteger, "10");
  auto loop = For(0, 0, 1);
  loop->SetKWVariable("I");
  loop->UseToVariable = true;
  loop->ToVariable = "Count";
  // Count is 10, so the end becomes 9 and the loop makes ten passes from 0 to 9. The description
  // still shows only the variable's name, without the subtraction.
  loop->SubtractOneFromVar = true;
  Recorder(loop);
  Drive(loop);
  EXPECT_EQ(seen_, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(loop->GetFormattedDescription(), "For [ I ] = [ 0 ] To [ Count ]");
}

TEST_F(LoopTest, AChangedEndTakesEffectFromTheNextPass) {
  Define("I", btString, "");
  Define("Last", btInteger, "10");
  auto loop = For(1, 0, 1);
  loop->SetKWVariable("I");
  loop->UseToVariable = true;
  loop->ToVariable = "Last";
  auto body = Recorder(loop);
  // The capture copies the recorder before OnRun is replaced, so each pass is still recorded. The
  // first pass then lowers the end from 10 to 3, and since the end is read again for each pass,
  // only 2 and 3 follow.
  body->OnRun = [&, inner = body->OnRun] {
    inner();
    variables_->SetVariableValue("Last", TVariant(int32_t(3)));
  };
  Drive(loop);
  EXPECT_EQ(seen_, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(LoopTest, AnUndefinedBoundVariableFailsTheLoop) {
  auto loop = For(1, 0, 1);
  // An empty range such as 1 to 0 does not fail by itself, so the failure here comes from looking
  // up the variable.
  loop->UseToVariable = true;
  loop->ToVariable = "Missing";
  Step("body", loop);
  EXPECT_FALSE(RunOnce(*loop));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Variable not defined : Missing"));
}

TEST_F(LoopTest, ForDescriptionShowsAStepOtherThanOne) {
  auto loop = For(1, 9, 2);
  loop->SetKWVariable("I");
  EXPECT_EQ(loop->GetFormattedDescription(), "For [ I ] = [ 1 ] To [ 9 ] Step [ 2 ]");
  // From here the step comes from a variable, and the key value holds the variable's name, not a
  // number.
  loop->UseStepVariable = true;
  loop->StepVariable = "S";
  EXPECT_EQ(loop->GetKeyValue(4), "S");
  EXPECT_EQ(loop->GetKeyValue(5), "");
}

TEST_F(LoopTest, ForLogsTheValueAndPutsItInTheTitle) {
  auto loop = For(1, 1, 1);
  loop->SetKWVariable("");
  loop->LoopValueInLogTitle = true;
  Step("body", loop);
  Drive(loop);
  EXPECT_TRUE(HasMessage(TStatusTag::Success, "Looping with  set to 1"));
  // The loop makes a single pass, so the title is set exactly once.
  EXPECT_EQ(context_->Count(TFakeActionContext::Call::SetActionLogTitle), 1);
}

// ---- Exit Loop.

TEST_F(LoopTest, ExitLoopInsideAnIfEndsTheForNotTheIf) {
  Define("I", btString, "");
  auto loop = For(1, 5, 1);
  loop->SetKWVariable("I");
  Recorder(loop);
  auto decision = Add<TKWIfThenAction>(loop);
  decision->SetValue1("%I%");
  decision->SetValue2("2");
  decision->SetResultInLogTitle(false);
  auto exit = Add<TExitLoopAction>(decision);
  Step("never", decision);
  Step("after");
  auto trace = Drive(loop);
  EXPECT_EQ(seen_, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(trace.back(), "after");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "never"), 0);
  // The direct parent of the exit is the If, so the search has to go further up to reach the loop.
  EXPECT_EQ(exit->GetLoopAction(), std::static_pointer_cast<IKWAction>(loop));

  // Entered again, the loop starts from its first value.
  seen_.clear();
  Drive(loop);
  EXPECT_EQ(seen_, (std::vector<std::string>{"1", "2"}));
}

TEST_F(LoopTest, ExitLoopOutsideALoopFails) {
  auto exit = Add<TExitLoopAction>();
  auto after = Step("after");
  EXPECT_EQ(exit->GetLoopAction(), nullptr);
  EXPECT_FALSE(RunOnce(*exit));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "No loop found.. the Exit Loop action must be inside a loop or iterator."));
  // With the failure ignored the run goes on after it.
  exit->SetIgnoreFailure(true);
  EXPECT_EQ(Drive(exit), (std::vector<std::string>{"Exit Loop!", "after"}));
}

TEST_F(LoopTest, ASkippedExitLoopLeavesTheLoopRunning) {
  Define("I", btString, "");
  auto loop = For(1, 3, 1);
  loop->SetKWVariable("I");
  Recorder(loop);
  auto exit = Add<TExitLoopAction>(loop);
  // Refuses only the exit action. Being skipped, it must not end the loop, so all three values are
  // seen.
  condition_ = [&](TKWAction& action) { return &action != exit.get(); };
  Drive(loop);
  EXPECT_EQ(seen_, (std::vector<std::string>{"1", "2", "3"}));
}

// ---- While.

TEST_F(LoopTest, WhileRepeatsWhileItsConditionHolds) {
  auto loop = Add<TWhileAction>();
  int passes = 0;
  Step("body", loop)->OnRun = [&] { ++passes; };
  Step("after");
  // The loop is let in while passes is 0, 1 or 2 and refused at 3. Other actions always get true,
  // so the body and "after" are not held back.
  condition_ = [&](TKWAction& action) { return &action != loop.get() || passes < 3; };
  auto trace = Drive(loop);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(trace.back(), "after");
  // The last check is refused, yet the loop counts as completed because it made at least one pass;
  // compare the next test, where the first check is refused and the loop is skipped.
  EXPECT_EQ(loop->GetStatusText(), "3 Iterations");
  EXPECT_EQ(loop->GetActionStatus(), bsCompleted);
}

TEST_F(LoopTest, WhileFalseAtOnceIsSkipped) {
  auto loop = Add<TWhileAction>();
  Step("body", loop);
  condition_ = [&](TKWAction& action) { return &action != loop.get(); };
  EXPECT_EQ(Drive(loop), (std::vector<std::string>{"While Loop []-"}));
  EXPECT_EQ(loop->GetStatusText(), "Skipped");
  EXPECT_EQ(loop->GetActionStatus(), bsSkipped);
  EXPECT_EQ(loop->GetIterations(), 0);
}

TEST_F(LoopTest, ExitLoopEndsAWhile) {
  auto loop = Add<TWhileAction>();
  int passes = 0;
  Step("body", loop)->OnRun = [&] { ++passes; };
  // condition_ is not set, so nothing but this action ends the loop; without it the drive would
  // not finish.
  Add<TExitLoopAction>(loop);
  Step("after");
  EXPECT_EQ(Drive(loop), (std::vector<std::string>{"While Loop []", "body", "Exit Loop", "after"}));
  EXPECT_EQ(passes, 1);
  loop->ResetBuildStatus();
  EXPECT_EQ(loop->GetIterations(), 0);
}

TEST_F(LoopTest, WhileDescriptionShowsTheConditionsFirstLine) {
  TWhileAction loop;
  EXPECT_EQ(loop.GetFormattedDescription(), "While Loop []");
  // Only the text before the line break is shown. The spaces inside the brackets appear only when
  // there is a script.
  loop.GetCondition()->SetScript("Result := I < 3;\nx");
  EXPECT_EQ(loop.GetFormattedDescription(), "While Loop [ Result := I < 3; ]");
}

}  // namespace
}  // namespace quillon
