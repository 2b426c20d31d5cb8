/*
 * Checks which commands a runner's state accepts and what it reports, with no runner or thread
 * involved. Each test drives a TTargetRunnerState through its setters and reads the answers back;
 * many of these combine the run state with the current action, the next action and a few flags.
 * One exhaustive test holds the summary's single call to the separate questions. The later tests
 * cover the two-part run result, what Assign, Clone and Reset carry over or keep, and the guard
 * around the state-changed handler.
 */
#include "core/stepping/target_runner_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/stepping/summary_state.h"
#include "core/stepping/test_targets.h"

namespace quillon {
namespace {

using testing::TypedAction;

// The stopped result starts true, so the run result is false here because of its other half.
TEST(TargetRunnerState, AFreshStateAcceptsOnlyRun) {
  TTargetRunnerState state;
  EXPECT_TRUE(state.GetIsStopped());
  EXPECT_TRUE(state.CanRun());
  EXPECT_FALSE(state.CanStepOver());
  EXPECT_FALSE(state.CanStepInto());
  EXPECT_FALSE(state.CanPause());
  EXPECT_FALSE(state.CanStop());
  EXPECT_FALSE(state.CanTerminateAction());
  EXPECT_FALSE(state.CanSkipPauseInterval());
  EXPECT_TRUE(state.GetBuildStoppedResult());
  EXPECT_FALSE(state.GetRunResult());
}

class RunStateQuestions : public ::testing::TestWithParam<TTargetState> {};

// The terminate flag is on throughout, so the refusal comes from there being no action to
// terminate.
TEST_P(RunStateQuestions, WithoutActionsPauseFollowsActivityAndTerminateIsRefused) {
  TTargetRunnerState state;
  state.SetCanTerminate(true);
  state.SetTo(GetParam());
  const bool active = GetParam() == asStepping || GetParam() == asRunning;
  EXPECT_EQ(state.CanPause(), active);
  EXPECT_FALSE(state.CanTerminateAction());
  // A paused run can be stopped though it is not active; it can also be run again, as the next
  // line checks.
  EXPECT_EQ(state.CanStop(), active || GetParam() == asPaused);
  EXPECT_EQ(state.CanRun(), GetParam() == asStopped || GetParam() == asPaused);
  // Finished depends on the missing next action, not on the run state, so it holds even for
  // asRunning.
  EXPECT_TRUE(state.GetIsFinished());
}

INSTANTIATE_TEST_SUITE_P(AllStates, RunStateQuestions,
                         ::testing::Values(asInteruptStopping, asInteruptStopped, asStopped, asStopping, asPausing,
                                           asPaused, asStepping, asRunning));

// The pair holds the next action's type and whether it can be stepped into.
class StepIntoByNextType : public ::testing::TestWithParam<std::pair<TKWActionType, bool>> {};

// Stepping over is allowed for every listed type while paused, so a refused step into is due to
// the type alone.
TEST_P(StepIntoByNextType, OnlyCallingActionsCanBeSteppedInto) {
  TTargetRunnerState state;
  state.SetTo(asPaused);
  state.SetNextAction(TypedAction(GetParam().first));
  EXPECT_TRUE(state.CanStepOver());
  EXPECT_EQ(state.CanStepInto(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Types, StepIntoByNextType,
                         ::testing::Values(std::pair{atAsyncAction, true}, std::pair{atRunActionListAction, true},
                                           std::pair{atIncludeProjectAction, true},
                                           std::pair{atStandardAction, false}, std::pair{atIfThenAction, false},
                                           std::pair{atCustomAction, false}));

TEST(TargetRunnerState, TerminateNeedsTheFlagAndATerminableAction) {
  TTargetRunnerState state;
  state.SetTo(asRunning);
  state.SetNextAction(TypedAction(atStandardAction, true));
  EXPECT_FALSE(state.CanTerminateAction()) << "the state's own flag is off";
  state.SetCanTerminate(true);
  EXPECT_TRUE(state.CanTerminateAction());
  // The next action is still terminable, but a current action takes precedence, and this one is
  // not.
  state.SetCurrentAction(TypedAction(atStandardAction, false));
  EXPECT_FALSE(state.CanTerminateAction()) << "the current action answers before the next";
}

TEST(TargetRunnerState, AnAsyncGroupCannotBePausedAndSkippingNeedsAPause) {
  TTargetRunnerState state;
  state.SetTo(asRunning);
  state.SetCurrentAction(TypedAction(atAsyncAction));
  EXPECT_FALSE(state.CanPause());
  state.SetCurrentAction(TypedAction(atStandardAction));
  EXPECT_TRUE(state.CanPause());
  state.SetNextAction(TypedAction());
  // Only the flag changes between this check and the last one, so it alone turns the answer.
  EXPECT_FALSE(state.CanSkipPauseInterval());
  state.SetCurrentActionCanSkipPause(true);
  EXPECT_TRUE(state.CanSkipPauseInterval());
}

// The run state stays as constructed; only the next action changes, and with it the answer.
TEST(TargetRunnerState, NoNextActionMeansFinished) {
  TTargetRunnerState state;
  state.SetNextAction(TypedAction());
  EXPECT_FALSE(state.GetIsFinished());
  state.SetNextAction(nullptr);
  EXPECT_TRUE(state.GetIsFinished());
}

// A stepper takes a runner state's answers in one call; they are the answers the state gives
// when asked one question at a time, in every run state and for every mix of actions.
TEST(TargetRunnerState, TheSummaryAnswersInOneCallAreTheAnswersAskedOneByOne) {
  // The null entry covers a missing current or next action; the others vary the type and whether
  // the action can be terminated.
  const std::vector<std::shared_ptr<IKWAction>> actions = {
      nullptr, TypedAction(atStandardAction, false), TypedAction(atStandardAction, true),
      TypedAction(atAsyncAction, true), TypedAction(atIncludeProjectAction, false)};
  int checked = 0;
  for (TTargetState runState : {asInteruptStopping, asInteruptStopped, asStopped, asStopping, asPausing, asPaused,
                                asStepping, asRunning}) {
    for (const auto& current : actions) {
      for (const auto& next : actions) {
        // Three bits give the eight flag mixes: 5, for example, turns on the terminate and engine
        // flags and leaves skipping off. With 8 run states and 5 by 5 actions this makes 1600
        // cases.
        for (int flags = 0; flags < 8; ++flags) {
          TTargetRunnerState state;
          state.SetTo(runState);
          state.SetCurrentAction(current);
          state.SetNextAction(next);
          state.SetCanTerminate(flags & 1);
          state.SetCurrentActionCanSkipPause(flags & 2);
          state.SetCurrentActionEngineIsRunning(flags & 4);
          // Ends the test at the first mismatch. The case number leads back to the inputs, with
          // 200 cases per run state, 40 per current action and 8 per next: case 213 is the second
          // run state, no current action, the second next action and flags 5.
          ASSERT_EQ(state.SummaryAnswers(), TSummaryState::AnswersOf(state))
              << "run state " << int(runState) << ", flags " << flags << ", case " << checked;
          ++checked;
        }
      }
    }
  }
}

// All four combinations are tried, and only true with true gives a true result.
TEST(SteppingTargetState, RunResultNeedsBothHalves) {
  TTargetRunnerState state;
  for (bool run : {false, true}) {
    for (bool stopped : {false, true}) {
      state.SetRunResult(run);
      state.SetBuildStoppedResult(stopped);
      EXPECT_EQ(state.GetRunResult(), run && stopped);
    }
  }
}

// The source differs from a fresh state in each value checked, so a value that was not copied
// shows up.
TEST(SteppingTargetState, AssignKeepsTheRunResultAndTexts) {
  TTargetRunnerState source;
  source.SetTo(asPaused);
  source.SetBuildStopped(true);
  source.SetBuildStoppedResult(false);
  source.SetCanTerminate(true);
  source.SetRunResult(true);
  source.SetErrorMsgs("source error");
  source.SetNextAction(TypedAction(atRunActionListAction));
  TTargetRunnerState destination;
  destination.SetErrorMsgs("own error");
  destination.Assign(source);
  EXPECT_TRUE(destination.GetIsPaused());
  EXPECT_TRUE(destination.GetBuildStopped());
  EXPECT_FALSE(destination.GetBuildStoppedResult());
  EXPECT_TRUE(destination.GetCanTerminate());
  EXPECT_TRUE(destination.CanStepInto()) << "the action snapshot is copied";
  EXPECT_EQ(destination.GetErrorMsgs(), "own error");
  // The copied stopped result is false and would hide the other half. Setting it to true shows
  // that the source's true run result was not taken over.
  destination.SetBuildStoppedResult(true);
  EXPECT_FALSE(destination.GetRunResult()) << "the run result stayed false";

  auto clone = source.Clone();
  EXPECT_TRUE(clone->GetIsPaused());
  EXPECT_TRUE(clone->CanStepInto());
}

// The run result was false before the reset because its stopped half was. It reads true
// afterwards, which shows both that this half went back to true and that the run half was kept.
TEST(SteppingTargetState, ResetKeepsTheRunResultAndTexts) {
  TTargetRunnerState state;
  state.SetTo(asRunning);
  state.SetBuildStopped(true);
  state.SetBuildStoppedResult(false);
  state.SetRunResult(true);
  state.SetErrorMsgs("kept");
  state.Reset();
  EXPECT_TRUE(state.GetIsStopped());
  EXPECT_FALSE(state.GetBuildStopped());
  EXPECT_TRUE(state.GetRunResult());
  EXPECT_EQ(state.GetErrorMsgs(), "kept");
  // The error text has its own reset, which Reset does not perform.
  state.ResetErrors();
  EXPECT_EQ(state.GetErrorMsgs(), "");
}

// The handler reports again from inside itself; without the guard this would recurse without end.
// Two outer reports give exactly two calls, so the guard also lifts once the handler returns.
TEST(SteppingTargetState, AReportFromInsideItsOwnHandlerIsDropped) {
  TTargetRunnerState state;
  int calls = 0;
  state.SetOnStateChanged([&](ISteppingTargetState& changed) {
    ++calls;
    changed.SendStateUpdate();
  });
  state.SendStateUpdate();
  state.SendStateUpdate();
  EXPECT_EQ(calls, 2);
}

// The handler's exception reaches the caller. Had the guard stayed set, the second report would be
// dropped without throwing, and calls would stay at 1.
TEST(SteppingTargetState, TheGuardIsClearedWhenTheHandlerRaises) {
  TTargetRunnerState state;
  int calls = 0;
  state.SetOnStateChanged([&](ISteppingTargetState&) {
    ++calls;
    throw Exception("handler failed");
  });
  EXPECT_THROW(state.SendStateUpdate(), Exception);
  EXPECT_THROW(state.SendStateUpdate(), Exception);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace quillon
