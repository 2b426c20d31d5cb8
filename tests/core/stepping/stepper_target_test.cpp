/*
 * Checks how step targets turn commands into calls and keep their run state, both for the common
 * base and for a nested target that wraps another. Tests set the state by hand through
 * GetRunnerState, send a command or start ProcessCommands, and compare the calls that
 * TRecordingTarget noted. A nested target passes its questions and commands on to the wrapped one,
 * and answers from a state of its own when there is none.
 */
#include "core/stepping/stepper_target.h"

#include <gtest/gtest.h>

#include "core/project/target.h"
#include "core/stepping/debug_target_nested.h"
#include "core/stepping/stepper.h"
#include "core/stepping/test_targets.h"
#include "core/variables/target_param_values.h"

namespace quillon {
namespace {

using testing::TRecordingTarget;
using testing::TypedAction;

// The smallest nested target that can be created. Its command handlers do nothing, so what the
// tests observe comes from TDebugTargetNested.
class TEmptyNested : public TDebugTargetNested {
 public:
  // Null until a test sets it. NestedDebugTarget reads it afresh at every call, so it can be
  // filled in after construction.
  std::shared_ptr<IStepperTarget> Wrapped;
  // Repeated in the public part so that a test can call the base's answer directly.
  TSteppingCommand WaitForCommand() override { return TDebugTargetNested::WaitForCommand(); }
  bool TrySetNextActionToFirstAction() override { return false; }

 protected:
  std::shared_ptr<IStepperTarget> NestedDebugTarget() override { return Wrapped; }
  void HandleCommandRunFrom(IStepper&, const std::shared_ptr<IKWAction>&) override {}
  void HandleCommandRun(IStepper&) override {}
  void HandleCommandStepOverFrom(IStepper&, const std::shared_ptr<IKWAction>&) override {}
  void HandleCommandStepIntoFrom(IStepper&, const std::shared_ptr<IKWAction>&) override {}
  void HandleCommandStepOver(IStepper&) override {}
  void HandleCommandStepInto(IStepper&) override {}
};

TEST(DebugTargetNested, WithoutAWrappedTargetItAnswersAsAFreshStoppedList) {
  TEmptyNested nested;
  EXPECT_TRUE(nested.GetRunResult());
  auto state = nested.GetStepState();
  EXPECT_EQ(state, nested.GetStepState()) << "the fallback state is made once";
  EXPECT_TRUE(state->CanRun());
  EXPECT_FALSE(state->CanStepOver() || state->CanStepInto() || state->CanPause() || state->CanStop() ||
               state->CanTerminateAction() || state->CanSkipPauseInterval());
  // With no list to wait for, the answer is Run at once; a wait that blocked would hang the test.
  EXPECT_EQ(nested.WaitForCommand(), TSteppingCommand::Run);
  EXPECT_EQ(nested.GetTarget(), nullptr);
  EXPECT_EQ(nested.GetParamValues(), nullptr);
  // None of these calls has a target to reach. They must neither crash nor alter the fallback
  // state, which is still stopped at the end.
  nested.SendRunCommand();
  nested.InteruptWithStop();
  nested.InteruptWithTerminateAction();
  nested.UpdateRunState(false, true, true, false, true, "error", "action");
  EXPECT_TRUE(state->GetIsStopped());
}

// The first stop meets a stopped list and is dropped, so the recorded calls hold "Stop" once
// although it was asked for twice.
TEST(DebugTargetNested, ForwardsCommandsOnlyWhenTheWrappedStateAcceptsThem) {
  TEmptyNested nested;
  auto wrapped = std::make_shared<TRecordingTarget>();
  nested.Wrapped = wrapped;
  int completions = 0;
  nested.SetOnProcessCommandsComplete([&](IStepperTarget&, ISteppingTargetState&) { ++completions; });
  EXPECT_EQ(nested.GetStepState(), wrapped->GetStepState());
  nested.InteruptWithStop();  // a stopped list cannot stop
  wrapped->GetRunnerState()->SetTo(asRunning);
  // Together with the current action below, this lets the wrapped state accept a terminate as well
  // as a stop.
  wrapped->GetRunnerState()->SetCanTerminate(true);
  wrapped->GetRunnerState()->SetCurrentAction(TypedAction(atStandardAction, true));
  nested.InteruptWithStop();
  nested.InteruptWithTerminateAction();
  nested.SendRunCommand();
  EXPECT_EQ(wrapped->Calls(), (std::vector<std::string>{"Stop", "Terminate", "SendRun"}));
  EXPECT_EQ(completions, 1) << "a terminate is reported as a completion";
}

// Both updates begin with two true values. The first, whose third value is also true, ends as
// interrupted; the second, where it is false, ends as paused. An error text already present is
// kept, while the missing action description is taken from the nested run.
TEST(StepperTarget, UpdateRunStateLetsAnInterruptWinAndKeepsOwnErrors) {
  TRecordingTarget target;
  auto state = target.GetRunnerState();
  state->SetErrorMsgs("own error");
  target.UpdateRunState(true, true, true, false, true, "nested error", "nested action");
  EXPECT_TRUE(state->GetIsInteruptedStopped());
  EXPECT_EQ(state->GetErrorMsgs(), "own error");
  EXPECT_EQ(state->GetErrorActionDesc(), "nested action");
  EXPECT_TRUE(state->GetBuildStopped());
  EXPECT_FALSE(state->GetBuildStoppedResult());

  TRecordingTarget paused;
  paused.UpdateRunState(true, true, false, true, false, "", "");
  EXPECT_TRUE(paused.GetRunnerState()->GetIsPaused());
  EXPECT_TRUE(paused.GetRunnerState()->GetRunResult());
}

// With no next action the run is over before it begins: no handler is called, the running state
// set by hand becomes stopped, and completion is reported once.
TEST(StepperTarget, AListWhoseRootHasNoChildrenReturnsAtOnceStopped) {
  auto stepper = std::make_shared<TStepper>();
  TRecordingTarget target;
  target.SetTarget(std::make_shared<TTarget>());
  target.GetRunnerState()->SetTo(asRunning);
  target.GetRunnerState()->SetNextAction(TypedAction());
  int completions = 0;
  target.SetOnProcessCommandsComplete([&](IStepperTarget&, ISteppingTargetState& state) {
    ++completions;
    // Checked inside the handler, so the state must already be stopped when completion is
    // reported.
    EXPECT_TRUE(state.GetIsStopped());
  });
  // The loop sees a finished list: the command loop never waits.
  target.GetRunnerState()->SetNextAction(nullptr);
  target.ProcessCommands(*stepper, TSteppingMode::None, nullptr);
  EXPECT_TRUE(target.Calls().empty());
  EXPECT_EQ(completions, 1);
}

// A given first action starts without waiting for a command, and the mode picks the handler. Just
// the first call is compared, which leaves open what the command loop does next.
TEST(StepperTarget, AFirstActionStartsAsTheStepModeSays) {
  auto stepper = std::make_shared<TStepper>();
  for (auto [mode, call] : {std::pair{TSteppingMode::None, "RunFrom"}, std::pair{TSteppingMode::SteppingInto, "StepIntoFrom"},
                            std::pair{TSteppingMode::SteppingOver, "StepOverFrom"}}) {
    TRecordingTarget target;
    target.ProcessCommands(*stepper, mode, TypedAction());
    ASSERT_FALSE(target.Calls().empty());
    EXPECT_EQ(target.Calls().front(), call);
  }
}

// The same StepInto command gives two calls in mode None and one while the stepper is stepping
// over.
TEST(StepperTarget, StepIntoIsFollowedByRunUnlessSteppingOver) {
  auto stepper = std::make_shared<TStepper>();
  TRecordingTarget target;
  target.ProcessSingleCommand(*stepper, TSteppingCommand::StepInto);
  EXPECT_EQ(target.Calls(), (std::vector<std::string>{"StepInto", "SendRun"}));

  // The stepper enters stepping over when a StepOver command passes its gate.
  auto base = std::make_shared<TRecordingTarget>();
  base->GetRunnerState()->SetNextAction(TypedAction());
  stepper->Init(base);
  stepper->OnMessageStepOver();
  // An assertion rather than an expectation, because the rest proves nothing in another mode.
  ASSERT_EQ(stepper->GetStepMode(), TSteppingMode::SteppingOver);
  // A fresh target starts with an empty call list; it takes the mode from the stepper passed in
  // and need not be on its stack.
  TRecordingTarget over;
  over.ProcessSingleCommand(*stepper, TSteppingCommand::StepInto);
  EXPECT_EQ(over.Calls(), (std::vector<std::string>{"StepInto"}));
}

// Replacing differs from adding: "old" is gone, so the count is 1 and not 2, and "new" stands at
// index 0.
TEST(StepperTarget, SetParamValuesReplacesTheList) {
  TRecordingTarget target;
  target.GetParamValues()->AddParamValue("old", "1");
  auto given = std::make_shared<TTargetParamValueList>();
  given->AddParamValue("new", "2");
  target.SetParamValues(given);
  EXPECT_EQ(target.GetParamValues()->GetCount(), 1);
  EXPECT_EQ(target.GetParamValues()->IndexOfName("new"), 0);
}

}  // namespace
}  // namespace quillon
