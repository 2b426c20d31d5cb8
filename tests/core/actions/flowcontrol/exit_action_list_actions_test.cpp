/*
 * Checks the actions that cut a run short, by leaving the current list or by stopping the run,
 * together with the comment action. Each is run once against a recording context, and its log
 * lines and answers are then compared with the expected ones. The small trees built around some of
 * them matter only for the question of where the run goes next.
 */
#include "core/actions/flowcontrol/exit_action_list_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/flowcontrol/block_test_support.h"
#include "core/actions/flowcontrol/comment_action.h"

namespace quillon {
namespace {

using testing::RunOnce;

TEST(ExitActionListAction, ReportsTheExitAndTakesNoFurtherAction) {
  auto parent = std::make_shared<TKWExitActionListAction>();
  auto exit = std::make_shared<TKWExitActionListAction>();
  auto child = std::make_shared<TCommentAction>();
  auto after = std::make_shared<TCommentAction>();
  // The parent is an exit action too, but serves only as a container. With a sibling after it and
  // a child beneath it, the tested action has two places the run could go, so the null answer
  // below is not just that of an empty tree.
  exit->SetParent(parent->Self());
  after->SetParent(parent->Self());
  child->SetParent(exit->Self());
  auto context = std::make_shared<TFakeActionContext>();
  EXPECT_TRUE(RunOnce(*exit, context));
  EXPECT_EQ(context->Messages(), std::vector<std::string>{"Success: Current Action List exited"});
  EXPECT_EQ(exit->GetNextAction(exit->Self()), nullptr);
  EXPECT_EQ(exit->GetActionType(), atExitActionListAction);
  EXPECT_TRUE(exit->GetCanIgnoreFailure());
  EXPECT_TRUE(exit->GetCanHaveScripts());
  EXPECT_FALSE(exit->GetIsErrorFatal());
}

struct TStopCase {
  bool buildResult;
  const char* description;
  const char* line;
};

class StopRunAction : public ::testing::TestWithParam<TStopCase> {};

TEST_P(StopRunAction, LogsTheStopAndAnswersItsResult) {
  auto stop = std::make_shared<TKWStopBuildAction>();
  stop->BuildResult = GetParam().buildResult;
  EXPECT_EQ(stop->GetDescription(), GetParam().description);
  auto context = std::make_shared<TFakeActionContext>();
  // The configured result is also the result of the step, so a stop set to fail ends like a failed
  // action: false from RunOnce, an error line and bsError.
  EXPECT_EQ(RunOnce(*stop, context), GetParam().buildResult);
  EXPECT_EQ(context->Messages(), std::vector<std::string>{GetParam().line});
  EXPECT_EQ(stop->GetActionStatus(), GetParam().buildResult ? bsCompleted : bsError);
}

INSTANTIATE_TEST_SUITE_P(Results, StopRunAction,
                         ::testing::Values(TStopCase{true, "Stop Run [Success]", "Success: Run Stopped"},
                                           TStopCase{false, "Stop Run [Failure]", "Error: Run Stopped"}));

TEST(StopRunActionAnswers, TakesNoFurtherActionAndIsFlowControl) {
  auto stop = std::make_shared<TKWStopBuildAction>();
  stop->BuildResult = true;
  // Gives the stop action a child that could run next, so that the null from GetNextAction means
  // something.
  stop->AddChildAction(std::make_shared<TCommentAction>()->Self());
  EXPECT_TRUE(RunOnce(*stop, std::make_shared<TFakeActionContext>()));
  EXPECT_EQ(stop->GetNextAction(stop->Self()), nullptr);
  EXPECT_EQ(stop->GetActionType(), atStopAction);
  EXPECT_FALSE(stop->GetCanIgnoreFailure());
  EXPECT_FALSE(stop->GetCanHaveScripts());
  EXPECT_FALSE(stop->GetIsErrorFatal());
  TStringList aliases, help, hidden;
  stop->GetPropertyAlias(aliases);
  stop->GetPropertyHelp(help);
  stop->GetHiddenProperties(hidden);
  // Read from the end, where the action's own entry is expected; inherited entries may come before
  // it.
  EXPECT_EQ(aliases[aliases.Count() - 1], "BuildResult=Run Result");
  EXPECT_EQ(help[help.Count() - 1],
            "BuildResult=Sets the result of the action so you can control if the build should stop in error or "
            "success");
  EXPECT_GE(hidden.IndexOf("MaxRetryAttempts"), 0);
}

TEST(CommentAction, RunsSilentlyAndHidesWhatACommentCannotUse) {
  auto comment = std::make_shared<TCommentAction>();
  auto context = std::make_shared<TFakeActionContext>();
  EXPECT_TRUE(RunOnce(*comment, context));
  EXPECT_TRUE(context->Messages().empty());
  EXPECT_TRUE(comment->IsComment());
  EXPECT_EQ(comment->GetActionType(), atCommentAction);
  EXPECT_FALSE(comment->GetIsRunable());
  EXPECT_FALSE(comment->GetCanHaveScripts());
  // Set to true first, so that the false read back shows a fixed answer and not merely a default.
  comment->SetIgnoreFailure(true);
  EXPECT_FALSE(comment->GetIgnoreFailure());
  EXPECT_EQ(comment->GetActionTextColor(), 8421376u);
  EXPECT_EQ(comment->GetDescription(), "Comment");
  TStringList hidden;
  comment->GetHiddenProperties(hidden);
  for (const char* name : {"IgnoreFailure", "PauseInterval", "Enabled"}) {
    EXPECT_GE(hidden.IndexOf(name), 0) << name;
  }
}

}  // namespace
}  // namespace quillon
