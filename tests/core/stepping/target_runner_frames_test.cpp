// The runner's exception frames over stand-ins of the block actions: where the flow goes when
// a Try block succeeds or fails, when the run stops, the list is left or a loop is exited.
#include <gtest/gtest.h>

#include "core/stepping/exception_block_stack.h"
#include "core/stepping/exception_frame.h"
#include "core/stepping/runner_fixture.h"

namespace quillon {
namespace {

using testing::TCatchStandIn;
using testing::TEndStandIn;
using testing::TFinallyStandIn;
using testing::TJumpStandIn;
using testing::TTracedAction;
using testing::TTryStandIn;
using Names = std::vector<std::string>;

class RunnerFramesTest : public testing::RunnerFixture {
 protected:
  struct Block {
    std::shared_ptr<TTryStandIn> tryAction;
    std::shared_ptr<TCatchStandIn> catchAction;
    std::shared_ptr<TFinallyStandIn> finallyAction;
    std::shared_ptr<TEndStandIn> end;
  };
  // A Try, an optional Catch and Finally and an End under parent, named by prefix.
  Block AddBlock(const std::string& prefix, bool withCatch, bool withFinally,
                 const std::shared_ptr<TKWAction>& parent = nullptr) {
    Block block;
    block.tryAction = Add<TTryStandIn>(prefix + "try", parent);
    if (withCatch) block.catchAction = Add<TCatchStandIn>(prefix + "catch", parent);
    if (withFinally) block.finallyAction = Add<TFinallyStandIn>(prefix + "finally", parent);
    block.end = Add<TEndStandIn>(prefix + "end", parent);
    return block;
  }
  int32_t FrameDepth() { return runner_->GetExceptionBlockStack()->Depth(); }
};

TEST_F(RunnerFramesTest, ASucceedingTryBlockSkipsTheCatchAndRunsTheFinally) {
  Block block = AddBlock("", true, true);
  Add("a", block.tryAction);
  Add("handler", block.catchAction);
  Add("cleanup", block.finallyAction);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"try", "a", "catch", "finally", "cleanup", "end", "after"}));
  EXPECT_EQ(block.catchAction->GetActionStatus(), bsCompletedSkipped);
  EXPECT_EQ(FrameDepth(), 0);
}

TEST_F(RunnerFramesTest, AFailureInTheTryBlockGoesToTheCatchWhichIsAskedOnce) {
  Block block = AddBlock("", true, true);
  Add("a", block.tryAction);
  Failing("b", block.tryAction);
  Add("skipped", block.tryAction);
  Add("handler", block.catchAction);
  Add("cleanup", block.finallyAction);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"try", "a", "b", "catch", "handler", "finally", "cleanup", "end", "after"}));
  EXPECT_NE(block.catchAction->ErrorText.find("b failed"), std::string::npos) << block.catchAction->ErrorText;
  EXPECT_EQ(block.catchAction->ErrorDescription, "Test b");
  EXPECT_EQ(block.catchAction->BeforeChildrenQuestions, 1);
  EXPECT_EQ(block.catchAction->GetActionStatus(), bsCompleted);
  auto ends = instance_->Channel->Records<TCoreActionEndMessage>();
  bool handledMessage = false;
  for (const auto& end : ends) handledMessage |= end.MessageSubType == msExceptionHandled;
  EXPECT_TRUE(handledMessage);
  EXPECT_TRUE(runner_->GetRunResult());
}

TEST_F(RunnerFramesTest, AFailureWithoutCatchRunsTheFinallyAndTheEndRaisesItAgain) {
  Block block = AddBlock("", false, true);
  Failing("b", block.tryAction);
  Add("cleanup", block.finallyAction);
  Add("after");
  EXPECT_FALSE(Run());
  EXPECT_EQ(Executed(), (Names{"try", "b", "finally", "cleanup", "end"}));
  EXPECT_NE(block.end->StoredErrors.find("b failed"), std::string::npos);
  EXPECT_NE(runner_->GetErrors().find("b failed"), std::string::npos) << runner_->GetErrors();
  EXPECT_EQ(FrameDepth(), 0);
}

TEST_F(RunnerFramesTest, AFailureInAnInnerBlockWithoutCatchReachesTheOuterCatch) {
  Block outer = AddBlock("outer ", true, false);
  Block inner = AddBlock("inner ", false, true, outer.tryAction);
  Failing("b", inner.tryAction);
  Add("inner cleanup", inner.finallyAction);
  Add("handler", outer.catchAction);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"outer try", "inner try", "b", "inner finally", "inner cleanup", "inner end",
                               "outer catch", "handler", "outer end", "after"}));
  EXPECT_EQ(FrameDepth(), 0);
}

TEST_F(RunnerFramesTest, AStopRunInsideABlockRunsTheFinallyAndStopsFailed) {
  Block block = AddBlock("", false, true);
  Add<TJumpStandIn>("stop", block.tryAction, atStopAction, false);
  Add("skipped", block.tryAction);
  Add("cleanup", block.finallyAction);
  Add("after");
  EXPECT_FALSE(Run());
  EXPECT_EQ(Executed(), (Names{"try", "stop", "finally", "cleanup", "end"}));
  EXPECT_TRUE(Logged("Error: Run Stopped"));
  EXPECT_TRUE(runner_->GetBuildStopped());
  EXPECT_FALSE(runner_->GetBuildStoppedResult());
  EXPECT_FALSE(instance_->Channel->Records<TCoreActionListEndMessage>().at(0).ActionListResult);
}

TEST_F(RunnerFramesTest, AStopRunWithSuccessStopsTheRunSuccessfully) {
  Add<TJumpStandIn>("stop", nullptr, atStopAction, true);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"stop"}));
  EXPECT_TRUE(runner_->GetBuildStopped());
  EXPECT_TRUE(runner_->GetBuildStoppedResult());
}

TEST_F(RunnerFramesTest, ExitActionListInsideTwoBlocksRunsBothFinallyBlocksInnermostFirst) {
  Block outer = AddBlock("outer ", false, true);
  Block inner = AddBlock("inner ", false, true, outer.tryAction);
  Add<TJumpStandIn>("exit", inner.tryAction, atExitActionListAction);
  Add("skipped", inner.tryAction);
  Add("inner cleanup", inner.finallyAction);
  Add("outer cleanup", outer.finallyAction);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"outer try", "inner try", "exit", "inner finally", "inner cleanup", "inner end",
                               "outer finally", "outer cleanup", "outer end"}));
  EXPECT_EQ(FrameDepth(), 0);
}

TEST_F(RunnerFramesTest, AMalformedBlockIsAFatalError) {
  Add<TCatchStandIn>("stray catch");
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(runner_->GetFatalActionError());
}

// ---- Exit Loop out of try blocks inside the loop.

TEST_F(RunnerFramesTest, ExitLoopWithoutBlocksContinuesAfterTheLoopAndResetsIt) {
  auto loop = Add<testing::TPassLoop>("loop");
  loop->Passes = 3;
  Add("body", loop);
  Add<testing::TExitLoopStandIn>("exit loop", loop);
  Add("skipped", loop);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"loop starts", "body", "exit loop", "after"}));
  EXPECT_FALSE(loop->GetInitialised()) << "the loop starts afresh when entered again";
}

TEST_F(RunnerFramesTest, ExitLoopRunsTheFinallyBlocksInsideTheLoopInnermostFirstAndPassesCatchesOver) {
  Block outside = AddBlock("outside ", false, true);
  auto loop = Add<testing::TPassLoop>("loop", outside.tryAction);
  loop->Passes = 3;
  Block outer = AddBlock("outer ", true, true, loop);
  Block inner = AddBlock("inner ", true, true, outer.tryAction);
  Add<testing::TExitLoopStandIn>("exit loop", inner.tryAction);
  Add("skipped", inner.tryAction);
  Add("inner handler", inner.catchAction);
  Add("inner cleanup", inner.finallyAction);
  Add("outer handler", outer.catchAction);
  Add("outer cleanup", outer.finallyAction);
  Add("after loop", outside.tryAction);
  Add("outside cleanup", outside.finallyAction);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"outside try", "loop starts", "outer try", "inner try", "exit loop", "inner finally",
                               "inner cleanup", "inner end", "outer finally", "outer cleanup", "outer end",
                               "after loop", "outside finally", "outside cleanup", "outside end", "after"}));
  EXPECT_EQ(FrameDepth(), 0);
  EXPECT_FALSE(runner_->GetExceptionOccurred());
}

TEST_F(RunnerFramesTest, ExitLoopFromACatchBlockRunsItsFinallyOnly) {
  auto loop = Add<testing::TPassLoop>("loop");
  loop->Passes = 2;
  Block block = AddBlock("", true, true, loop);
  Failing("b", block.tryAction);
  Add<testing::TExitLoopStandIn>("exit loop", block.catchAction);
  Add("cleanup", block.finallyAction);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(), (Names{"loop starts", "try", "b", "catch", "exit loop", "finally", "cleanup", "end", "after"}));
  EXPECT_EQ(FrameDepth(), 0);
}

TEST_F(RunnerFramesTest, ASkippedExitLoopLeavesNothing) {
  auto loop = Add<testing::TPassLoop>("loop");
  loop->Passes = 2;
  Block block = AddBlock("", false, true, loop);
  auto exit = Add<testing::TExitLoopStandIn>("exit loop", block.tryAction);
  exit->GetCondition()->SetScript("false");
  exit->GetCondition()->SetScriptLanguage("TestScript");
  Add("rest", block.tryAction);
  Add("after");
  EXPECT_TRUE(Run());
  EXPECT_EQ(Executed(),
            (Names{"loop starts", "try", "rest", "finally", "end", "try", "rest", "finally", "end", "after"}));
}

// ---- The frame on its own.

TEST(ExceptionFrame, FindsItsBlockPastCommentsAndDisabledActions) {
  auto root = std::make_shared<TTracedAction>();
  auto add = [&](auto action) {
    root->AddChildAction(action);
    action->InternalSetParent(root);
    return action;
  };
  auto tryAction = add(std::make_shared<TTryStandIn>());
  add(std::make_shared<TTracedAction>())->Type = atCommentAction;
  auto catchAction = add(std::make_shared<TCatchStandIn>());
  add(std::make_shared<TTracedAction>())->SetEnabled(false);
  auto end = add(std::make_shared<TEndStandIn>());
  TKWExceptionFrame frame(tryAction);
  EXPECT_EQ(frame.GetCatchAction(), catchAction);
  EXPECT_EQ(frame.GetFinallyAction(), nullptr);
  EXPECT_EQ(frame.GetEndAction(), end);
  EXPECT_THROW(frame.StartBlock(end), Exception);
  frame.StartBlock(tryAction);
  EXPECT_EQ(frame.HandleException("desc", "text"), catchAction);
  EXPECT_FALSE(frame.ExceptionOccurred());
  frame.StartBlock(catchAction);
  EXPECT_EQ(frame.HandleException("desc", "again"), end);
  EXPECT_TRUE(frame.ExceptionOccurred());
  EXPECT_TRUE(end->GetException());
  EXPECT_FALSE(end->GetRunResult());
  EXPECT_EQ(end->StoredErrors, "again");
  EXPECT_EQ(frame.HandleStopBuild(false), end);
  EXPECT_TRUE(frame.GetStopOccurred());
  EXPECT_TRUE(end->GetStopBuild());

  TKWActionExceptionBlockStack stack;
  EXPECT_EQ(stack.Pop(), nullptr);
  stack.PushTry(tryAction);
  EXPECT_EQ(stack.Depth(), 1);
  EXPECT_EQ(stack.Peek()->GetCurrentBlock(), ebTry);
  stack.Clear();
  EXPECT_EQ(stack.Peek(), nullptr);
}

}  // namespace
}  // namespace quillon
