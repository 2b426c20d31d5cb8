#include "core/stepping/target_runner.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/breakpoint_interfaces.h"
#include "core/stepping/action_context.h"
#include "core/stepping/runner_fixture.h"

namespace quillon {
namespace {

using testing::FailWithMessage;
using testing::TTracedAction;
using Names = std::vector<std::string>;
using Ids = std::vector<uint32_t>;

class TargetRunnerTest : public testing::RunnerFixture {};

TEST_F(TargetRunnerTest, APlainListRunsInOrderWithItsMessages) {
  auto a = Add("a");
  auto b = Add("b");
  auto c = Add("c");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"a", "b", "c"}));
  for (const auto& action : {a, b, c}) EXPECT_EQ(action->GetActionStatus(), bsCompleted);
  EXPECT_EQ(MessageIds(), (Ids{5140, 5150, 5151, 5162, 5150, 5151, 5162, 5150, 5151, 5162, 5141}));
  auto end = instance_->Channel->Records<TCoreActionListEndMessage>().at(0);
  EXPECT_TRUE(end.ActionListResult);
  EXPECT_EQ(end.ActionListName, "Build");
  EXPECT_EQ(runner_->GetStepState()->GetRunState(), asStopped);
  EXPECT_EQ(runner_->GetCurrentAction(), nullptr);
}

TEST_F(TargetRunnerTest, AListWithoutActionsSendsNothing) {
  EXPECT_TRUE(Run());
  EXPECT_TRUE(MessageIds().empty());
  EXPECT_EQ(runner_->GetStepState()->GetRunState(), asStopped);
}

TEST_F(TargetRunnerTest, ChildrenRunInsideTheirParentAndAreClosedInOrder) {
  auto group = Add("group");
  Add("inner", group);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"group", "inner", "after"}));
  auto done = instance_->Channel->Records<TCoreActionChildrenDoneMessage>();
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0].MessageText, "Test inner");
  EXPECT_EQ(done[1].MessageText, "Test group");
  EXPECT_EQ(done[2].MessageText, "Test after");
}

TEST_F(TargetRunnerTest, AFailureOutsideBlocksEndsTheListWithItsErrors) {
  Add("a");
  auto failing = Failing("b");
  Add("c");
  EXPECT_FALSE(Run());
  EXPECT_EQ(Executed(), (Names{"a", "b"}));
  EXPECT_EQ(failing->GetActionStatus(), bsError);
  EXPECT_EQ(runner_->GetErrorActionID(), failing->GetObjectID());
  EXPECT_EQ(runner_->GetErrorActionInstance(), 1);
  EXPECT_NE(runner_->GetErrors().find("b failed"), std::string::npos) << runner_->GetErrors();
  EXPECT_EQ(Variable("ERRORCOUNT"), "1");
  EXPECT_EQ(Variable("TQRUNERRORS"), "1");
  EXPECT_EQ(Variable("IGNOREDERRORS"), "0");
  EXPECT_FALSE(instance_->Channel->Records<TCoreActionListEndMessage>().at(0).ActionListResult);
}

TEST_F(TargetRunnerTest, AnIgnoredFailureIsCountedAndTheListGoesOn) {
  auto failing = Failing("b");
  failing->SetIgnoreFailure(true);
  Add("c");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"b", "c"}));
  EXPECT_EQ(failing->GetActionStatus(), bsErrorIgnored);
  for (const char* name : {"IGNOREDERRORS", "TQIGNOREDRUNERRORS", "ERRORCOUNT", "TQRUNERRORS"}) {
    EXPECT_EQ(Variable(name), "1") << name;
  }
}

TEST_F(TargetRunnerTest, CallDepthOneHundredRunsAndOneMoreRunsNothing) {
  Add("a");
  runner_->SetCallDepth(kMaxCallDepth);
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"a"}));

  auto deeper = NewRunner();
  deeper->SetCallDepth(kMaxCallDepth + 1);
  instance_->Channel->Clear();
  stepper_->ProcessCommands(deeper, TSteppingMode::None, nullptr);
  EXPECT_FALSE(deeper->GetStepState()->GetRunResult());
  EXPECT_EQ(Executed(), (Names{"a"}));
  auto status = instance_->Channel->Records<TCoreTargetStatusMessage>();
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0].MessageText, "Error: Call stack limit has been reached!");
  EXPECT_EQ(status[0].Status, TStatusTag::Error);
  // The caller reports the refusal with a reason, though no action failed.
  EXPECT_EQ(deeper->GetErrors(), "Error: Call stack limit has been reached!");
}

TEST_F(TargetRunnerTest, ACommentNeitherExecutesNorRunsScripts) {
  auto comment = Add("note");
  comment->Type = atCommentAction;
  // A script whose language has no engine would log a load error if it ran.
  auto before = comment->GetScriptByName("BeforeAction");
  if (before) {
    before->SetScript("SkipAction=false");
    before->SetScriptLanguage("NoSuchLanguage");
  }
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"after"}));
  for (const auto& text : StatusTexts()) EXPECT_EQ(text.find("Script Engine"), std::string::npos) << text;
}

// Counts how often its description is made.
class TDescribedAction : public TTracedAction {
 public:
  std::string GetFormattedDescription() override {
    ++Described;
    return TTracedAction::GetFormattedDescription();
  }
  int Described = 0;
};

TEST_F(TargetRunnerTest, TheTitleIsReadAgainForTheExecutionOnlyAfterAScriptRan) {
  // The execution expands the title the start message read, unless a script ran between them:
  // a script may have changed what the title is made of.
  auto plain = Add<TDescribedAction>("plain");
  auto scripted = Add<TDescribedAction>("scripted");
  auto before = scripted->GetScriptByName("BeforeAction");
  ASSERT_TRUE(before);
  before->SetScript("SkipAction=false");
  before->SetScriptLanguage("TestScript");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"plain", "scripted"}));
  EXPECT_GT(plain->Described, 0);
  EXPECT_EQ(scripted->Described, plain->Described + 1);
}

class TFailingLocals : public TTracedAction {
 public:
  void ResetLocalVariables() override { throw Exception("locals broke"); }
};

TEST_F(TargetRunnerTest, AFailingLocalVariableResetEndsTheList) {
  Add<TFailingLocals>("locals");
  Add("after");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Executed().empty());
  EXPECT_TRUE(Logged("Error: Error in Action Local variables : locals broke"));
}

TEST_F(TargetRunnerTest, ASkippedExitActionListDoesNotExit) {
  auto exit = Add<testing::TJumpStandIn>("exit", nullptr, atExitActionListAction);
  auto condition = exit->GetCondition();
  ASSERT_TRUE(condition);
  condition->SetScript("false");
  condition->SetScriptLanguage("TestScript");
  Add("after");
  EXPECT_TRUE(Run()) << ::testing::PrintToString(StatusTexts());
  EXPECT_EQ(Executed(), (Names{"after"}));
  EXPECT_EQ(exit->GetActionStatus(), bsSkipped);
}

// A stop that comes while a step is set up (here while its condition is evaluated) finds the
// action not yet running, so it is not handed to the action; the action must not run all the
// same.
TEST_F(TargetRunnerTest, AStopWhileAStepIsSetUpKeepsItsActionFromRunning) {
  auto stopped = Add("stopped");
  auto condition = stopped->GetCondition();
  ASSERT_TRUE(condition);
  condition->SetScript("hook");
  condition->SetScriptLanguage("TestScript");
  Add("after");
  // As a stop by signal comes: the run's token first, then the list's runner.
  testing::TTestScriptEngine::OnHook = [this] {
    token_->Signal();
    runner_->InteruptWithStop();
  };
  const bool result = Run();
  testing::TTestScriptEngine::OnHook = nullptr;
  EXPECT_FALSE(result);
  EXPECT_TRUE(Executed().empty()) << ::testing::PrintToString(Executed());
  EXPECT_TRUE(Logged("Error: Stop signalled."));
  EXPECT_EQ(stopped->GetActionStatus(), bsError);
  EXPECT_TRUE(runner_->GetBuildStopped());
}

TEST_F(TargetRunnerTest, AnExitActionListEndsTheListWithSuccess) {
  Add("a");
  Add<testing::TJumpStandIn>("exit", nullptr, atExitActionListAction);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"a", "exit"}));
}

TEST_F(TargetRunnerTest, ABreakpointOnTheFirstActionPausesAndAStopMakesItReadyAgain) {
  auto first = Add("first");
  first->CreateBreakPoint()->SetEnabled(true);
  RunOnThread();
  ASSERT_TRUE(WaitUntil([&] { return runner_->GetStepState()->GetRunState() == asPaused; }));
  EXPECT_EQ(first->GetActionStatus(), bsBreak);
  // As the stepper hands a stop to a paused list, then signals the run's token.
  runner_->InteruptWithStop();
  token_->Signal();
  thread_.join();
  EXPECT_EQ(first->GetActionStatus(), bsReady);
  EXPECT_TRUE(Executed().empty());
  Ids ids = MessageIds();
  EXPECT_EQ(ids, (Ids{5140, 5153, 5154}));
}

// A stop handed in by the stepper sends the end-of-breakpoint record from the stepper's
// thread, while the run's thread may be letting go of its list (a finished run's task does):
// the two meet under the context's lock (a data race under the thread sanitizer otherwise).
TEST_F(TargetRunnerTest, AStopFromTheStepperReadsTheListWhileTheRunLetsGoOfIt) {
  auto first = Add("first");
  first->CreateBreakPoint()->SetEnabled(true);
  RunOnThread();
  ASSERT_TRUE(WaitUntil([&] { return runner_->GetStepState()->GetRunState() == asPaused; }));
  auto context = std::dynamic_pointer_cast<TActionContext>(runner_->GetActionContext());
  ASSERT_TRUE(context);
  std::thread letGo([&] {
    for (int i = 0; i < 200; ++i) context->SetTarget(i % 2 == 0 ? nullptr : target_);
    context->SetTarget(target_);
  });
  for (int i = 0; i < 200; ++i) context->SendEndBreakPointMessage(first);
  letGo.join();
  runner_->InteruptWithStop();
  token_->Signal();
  thread_.join();
  EXPECT_EQ(first->GetActionStatus(), bsReady);
}

TEST_F(TargetRunnerTest, AWaitingListWakesOnTheRunsTokenAlone) {
  Add("first")->CreateBreakPoint()->SetEnabled(true);
  RunOnThread();
  ASSERT_TRUE(WaitUntil([&] { return runner_->GetStepState()->GetRunState() == asPaused; }));
  token_->Signal();  // no command: a stop the gate refused still ends the wait
  thread_.join();
  EXPECT_TRUE(Executed().empty());
  EXPECT_FALSE(runner_->GetRunResult());
}

TEST_F(TargetRunnerTest, SteppingOverRunsOneActionPerCommand) {
  Add("a");
  Add("b");
  RunOnThread(TSteppingMode::SteppingOver);
  ASSERT_TRUE(WaitUntil([&] { return runner_->GetStepState()->GetRunState() == asPaused; }));
  EXPECT_TRUE(Executed().empty());
  stepper_->OnMessageStepOver();
  ASSERT_TRUE(WaitUntil([&] { return Executed().size() == 1 && runner_->GetStepState()->GetIsPaused(); }));
  EXPECT_EQ(Executed(), (Names{"a"}));
  stepper_->OnMessageRun();
  thread_.join();
  EXPECT_EQ(Executed(), (Names{"a", "b"}));
  EXPECT_EQ(runner_->GetStepState()->GetRunState(), asStopped);
}

TEST_F(TargetRunnerTest, RunSelectionRunsChosenActionsOnlyWhenStopped) {
  auto a = Add("a");
  Add("b");
  auto c = Add("c");
  runner_->RunSelection({c, a});
  EXPECT_EQ(Executed(), (Names{"c", "a"}));
  runner_->GetRunnerState()->SetTo(asRunning);
  EXPECT_THROW(runner_->RunSelection({a}), EActionListRunnerException);
}

}  // namespace
}  // namespace quillon
