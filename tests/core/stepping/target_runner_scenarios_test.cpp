// The runner over the real block, stop, exit and comment actions: a table of list shapes and
// what a run of each gives (the actions started, the run result, the error counters).
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "core/actions/flowcontrol/comment_action.h"
#include "core/actions/flowcontrol/delay_action.h"
#include "core/actions/flowcontrol/exit_action_list_actions.h"
#include "core/actions/flowcontrol/exit_loop_action.h"
#include "core/actions/flowcontrol/for_loop_action.h"
#include "core/actions/flowcontrol/try_except_finally_actions.h"
#include "core/stepping/exception_block_stack.h"
#include "core/stepping/runner_fixture.h"

namespace quillon {
namespace {

using testing::TTracedAction;

// One row of the table. Its texts are pointers to literals, so a row can be copied freely, and
// logged has a default so that rows which check no log lines can leave it out.
struct Scenario {
  const char* name;
  // Actions in order, children in parentheses: try, try[N] (retries), catch, finally, end,
  // stop+ / stop- (Stop Run for success / failure), exit, raise, comment; "!x" fails, "~x"
  // fails with its failure ignored, any other word succeeds.
  const char* shape;
  // Compared with what Started() gives: lower case, markers dropped, so "!b" shows as "b". An
  // action started again by a retry is listed again.
  const char* started;  // the descriptions of the actions started, in order
  bool result;
  // An ignored failure counts here as well as in ignoredCount, and each failed attempt of a
  // retried block counts once.
  int errorCount;    // ERRORCOUNT and TQRUNERRORS
  int ignoredCount;  // IGNOREDERRORS and TQIGNOREDRUNERRORS
  // Lines that must have been logged. Only their presence is checked, not their order or the
  // absence of others.
  std::vector<const char*> logged = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class RunnerScenarioTest : public testing::RunnerFixture, public ::testing::WithParamInterface<Scenario> {
 protected:
  // Builds the actions of shape under parent; answers the position after what it read.
  std::size_t Build(const std::string& shape, std::size_t at, const std::shared_ptr<TKWAction>& parent) {
    // Each pass reads one word, and each recursion handles one pair of parentheses. In "try(a)
    // end" the word "try" ends at 3, the call from 4 puts a under it and answers 6, and the loop
    // goes on with "end" as a sibling of the try.
    while (at < shape.size()) {
      // The cast is needed because isspace is undefined for negative char values.
      if (std::isspace(static_cast<unsigned char>(shape[at]))) {
        ++at;
        continue;
      }
      // Answering the position past the parenthesis lets the caller carry on with the parent's
      // next sibling.
      if (shape[at] == ')') return at + 1;
      std::size_t end = at;
      while (end < shape.size() && !std::isspace(static_cast<unsigned char>(shape[end])) && shape[end] != '(' &&
             shape[end] != ')') {
        ++end;
      }
      // The action is made before its children are read, since they need it as their parent.
      std::shared_ptr<TKWAction> action = Make(shape.substr(at, end - at), parent);
      at = end;
      // The parenthesis must follow its word directly. After a space it would be read as an empty
      // word, and the children would go under a nameless test action.
      if (at < shape.size() && shape[at] == '(') at = Build(shape, at + 1, action);
    }
    return at;
  }
  // Turns one word into an action already attached to parent, or to the root when parent is null.
  // Block words are tested before the fallback, so a test action cannot take one of their names,
  // nor any name starting with "try".
  std::shared_ptr<TKWAction> Make(const std::string& word, const std::shared_ptr<TKWAction>& parent) {
    if (word.rfind("try", 0) == 0) {
      auto tryAction = Add<TKWTryAction>(parent);
      // For "try[2]" the substring is "2]"; stoul stops at the bracket and gives 2. These are
      // retries after the first attempt, so the block can run three times.
      if (word.size() > 3) tryAction->SetMaxRetryAttempts(std::stoul(word.substr(4)));
      return tryAction;
    }
    if (word == "catch") return Add<TKWExceptAction>(parent);
    if (word == "finally") return Add<TKWFinallyAction>(parent);
    if (word == "end") return Add<TKWEndBlockAction>(parent);
    if (word == "exit") return Add<TKWExitActionListAction>(parent);
    if (word == "comment") return Add<TCommentAction>(parent);
    if (word == "raise") return Add<TKWRaiseExceptionAction>(parent);
    if (word == "stop+" || word == "stop-") {
      auto stop = Add<TKWStopBuildAction>(parent);
      stop->BuildResult = word == "stop+";
      return stop;
    }
    // Both markers make a failing action and differ only in the ignore flag. The marker is cut off
    // so that it does not become part of the name.
    if (word[0] == '!' || word[0] == '~') {
      auto failing = Failing(word.substr(1), parent);
      failing->SetIgnoreFailure(word[0] == '~');
      return failing;
    }
    // The qualification is needed: the Add template below hides the fixture's overloads of the
    // same name.
    return RunnerFixture::Add(word, parent);
  }
  // Creates a real action of type A and links it both ways, as a child of its parent and with the
  // parent set on the action. A null parent means the root list.
  template <class A>
  std::shared_ptr<A> Add(const std::shared_ptr<TKWAction>& parent) {
    auto action = std::make_shared<A>();
    TKWAction& into = parent ? *parent : static_cast<TKWAction&>(Root());
    into.AddChildAction(action);
    action->InternalSetParent(parent ? parent : RootRef());
    return action;
  }
  // The started actions' descriptions, test actions by their own name.
  std::string Started() {
    std::string out;
    // Start messages are read rather than the trace of executed test actions, because the real
    // block actions send them too.
    for (const auto& start : instance_->Channel->Records<TCoreActionStartMessage>()) {
      std::string name = start.ActionDescription;
      if (name.rfind("Test ", 0) == 0) name = name.substr(5);
      if (name.rfind("Stop Run", 0) == 0) name = "stop";
      if (name == "Raise Exception [Exception raised]") name = "raise";
      // Lower-casing comes last, as the comparisons above depend on the original case.
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out += (out.empty() ? "" : " ") + name;
    }
    return out;
  }
};

// Builds the row's list under the root, runs it once, then compares the result, the messages and
// the counters, which are variables holding decimal text.
TEST_P(RunnerScenarioTest, RunsAsTheTableSays) {
  const Scenario& scenario = GetParam();
  Build(scenario.shape, 0, nullptr);
  EXPECT_EQ(Run(), scenario.result);
  EXPECT_EQ(Started(), scenario.started);
  EXPECT_EQ(Variable("ERRORCOUNT"), std::to_string(scenario.errorCount));
  EXPECT_EQ(Variable("TQRUNERRORS"), std::to_string(scenario.errorCount));
  EXPECT_EQ(Variable("IGNOREDERRORS"), std::to_string(scenario.ignoredCount));
  EXPECT_EQ(Variable("TQIGNOREDRUNERRORS"), std::to_string(scenario.ignoredCount));
  for (const char* line : scenario.logged) EXPECT_TRUE(Logged(line)) << line;
  auto ends = instance_->Channel->Records<TCoreActionListEndMessage>();
  // Stops the test here if the count is wrong, so that ends[0] is never read from an empty vector.
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].ActionListResult, scenario.result);
  // A run that succeeded must have left every block it entered; the depth after a failed run is
  // not checked.
  if (scenario.result) {
    EXPECT_EQ(runner_->GetExceptionBlockStack()->Depth(), 0);
  }
}

// The lambda at the end turns row names into test names, so they must be unique and made of
// letters and digits. In RetriesThenCatch, one attempt and two retries fail, giving 3 errors, yet
// the catch makes the run succeed. In ExitListFromTwoBlocks both finally blocks run, inner first,
// and "after" does not.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RunnerScenarioTest,
    ::testing::Values(
        Scenario{"TrySucceeds", "try(a) catch(h) finally(f) end after", "try a catch finally f end after", true, 0, 0},
        Scenario{"TryFailsWithCatch", "try(a !b c) catch(h) finally(f) end after",
                 "try a b catch h finally f end after", true, 1, 0},
        Scenario{"TryFailsWithoutCatch", "try(!b) finally(f) end after", "try b finally f end", false, 1, 0},
        Scenario{"RetriesThenCatch", "try[2](!b) catch(h) end after", "try b try b try b catch h end after", true, 3,
                 0, {"Information: Retrying Try block (try 2 of 3)...", "Information: Retrying Try block (try 3 of 3)..."}},
        Scenario{"StopRunFailsInsideTry", "try(stop- x) finally(f) end after", "try stop finally f end", false, 1, 0,
                 {"Error: Run Stopped"}},
        Scenario{"StopRunSucceeds", "try(stop+ x) finally(f) end after", "try stop finally f end", true, 0, 0,
                 {"Success: Run Stopped"}},
        Scenario{"ExitListFromTwoBlocks", "try(try(exit x) finally(f1) end) finally(f2) end after",
                 "try try exit action list finally f1 end finally f2 end", true, 0, 0,
                 {"Success: Current Action List exited"}},
        Scenario{"IgnoredFailure", "~b after", "b after", true, 1, 1},
        Scenario{"FailureOutsideBlocks", "a !b c", "a b", false, 1, 0},
        Scenario{"RaiseIsCaught", "try(raise x) catch(h) end after", "try raise catch h end after", true, 1, 0,
                 {"Error: Exception raised"}},
        Scenario{"CommentsArePassedOver", "try(a) comment catch(h) comment end after", "try a catch end after",
                 true, 0, 0},
        Scenario{"InnerFailureToOuterCatch", "try(try(!b) finally(f) end x) catch(h) end after",
                 "try try b finally f end catch h end after", true, 1, 0},
        // Malformed blocks fail at run time with the block action's message, and end the list.
        Scenario{"TryWithoutCatchOrFinally", "try(a) end after", "try", false, 1, 0,
                 {"Error: Next Sibling Action not Catch or Finally"}},
        Scenario{"CatchAfterFinally", "try(a) finally catch end after", "try", false, 1, 0,
                 {"Error: Catch Action must be before Finally Action"}},
        Scenario{"NoEnd", "try(a) catch(h) after", "try", false, 1, 0, {"Error: No Matching End Action Found"}},
        Scenario{"CatchWithoutTry", "catch(h) end after", "catch", false, 1, 0,
                 {"Error: Previous Sibling not Try Action"}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// Reuses Build and Make for tests without a table row. GetParam must not be called here, as no
// parameter is set.
class RunnerCatchTest : public RunnerScenarioTest {};

TEST_F(RunnerCatchTest, ACatchAppendsTheErrorToItsVariable) {
  variables_->AddVariable("Errs", "", btString, "", "first", false, false, false, "", "");
  variables_->AddVariable("Failed", "", btString, "", "", false, false, false, "", "");
  Build("try(!b) catch end after", 0, nullptr);
  // Root's children are try, catch and end; the failing action sits under the try, so index 1 is
  // the catch.
  auto catchAction = std::dynamic_pointer_cast<TKWExceptAction>(Root().GetChildAction(1));
  ASSERT_TRUE(catchAction);
  catchAction->ErrorsVariableName = "Errs";
  catchAction->ErrorActionVariableName = "Failed";
  catchAction->AppendErrors = true;
  EXPECT_TRUE(Run());
  // The old value must stay in front, followed by a line break, with the new error text after it.
  EXPECT_EQ(Variable("Errs").rfind("first\r\n", 0), 0u) << Variable("Errs");
  EXPECT_NE(Variable("Errs").find("b failed"), std::string::npos) << Variable("Errs");
  EXPECT_EQ(Variable("Failed"), "Test b");
  EXPECT_EQ(catchAction->GetActionStatus(), bsCompleted);
}

// The loop would run from 1 to 3, but the exit in the first pass leaves "body" executed once. The
// finally still runs on the way out, while the catch does not, since leaving a loop is no error.
TEST_F(RunnerCatchTest, ARealExitLoopLeavesTheTryBlocksInsideARealForLoop) {
  auto loop = Add<TKWForLoop>(nullptr);
  loop->SetKWVariable("Item");
  loop->FromValue = 1;
  loop->ToValue = 3;
  RunnerFixture::Add("body", loop);
  auto tryAction = Add<TKWTryAction>(loop);
  auto exit = Add<TExitLoopAction>(tryAction);
  RunnerFixture::Add("skipped", tryAction);
  auto catchAction = Add<TKWExceptAction>(loop);
  RunnerFixture::Add("handler", catchAction);
  auto finally = Add<TKWFinallyAction>(loop);
  RunnerFixture::Add("cleanup", finally);
  Add<TKWEndBlockAction>(loop);
  RunnerFixture::Add("after");
  EXPECT_TRUE(Run()) << ::testing::PrintToString(StatusTexts());
  EXPECT_EQ(Executed(), (std::vector<std::string>{"body", "cleanup", "after"}));
  EXPECT_EQ(runner_->GetExceptionBlockStack()->Depth(), 0);
  EXPECT_FALSE(runner_->GetExceptionOccurred());
}

TEST_F(RunnerCatchTest, AStopDuringAnHourLongDelayEndsItFailed) {
  auto delay = Add<TKWDelayAction>(nullptr);
  // One hour in milliseconds, so the join below returns in reasonable time only if the stop wakes
  // the delay.
  delay->Delay = 3600000;
  RunnerFixture::Add("after");
  RunOnThread();
  // The stop must meet an action that is already running; sent earlier, it would test a different
  // path.
  ASSERT_TRUE(WaitUntil([&] { return delay->GetActionStatus() == bsRunning; }));
  // As the stepper hands the host's Stop to a running list, then cancels the run.
  runner_->InteruptWithStop();
  token_->Signal();
  // The run's thread has to end before its results are read.
  thread_.join();
  EXPECT_EQ(delay->GetActionStatus(), bsError);
  EXPECT_TRUE(Logged("Error: Action Terminated by user")) << ::testing::PrintToString(StatusTexts());
  EXPECT_FALSE(runner_->GetRunResult());
  // The trace holds test actions only, so the delay is absent from it and an empty trace means
  // "after" did not run.
  EXPECT_TRUE(Executed().empty());
}

}  // namespace
}  // namespace quillon
