/*
 * Runs loop actions in a small action flow and checks when they go round again, what they put in
 * the loop variable, which scripts they fire and what they report. A counting loop supplies the
 * values and the end condition, and the fixture places it under the root action. Drive follows the
 * flow to its end and returns the names of the actions run, while RunOnce runs the loop action
 * alone so a single step can be examined. The context records messages, and its callback decides
 * whether a script succeeds.
 */
#include "core/actions/base_iterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/flowcontrol/flow_test_fixture.h"
#include "core/base/string_list.h"

namespace quillon {

namespace {

using Call = TFakeActionContext::Call;
using flowtest::FlowTest;
using flowtest::TStep;

// A loop over "item1".."itemN". It announces N before the first pass, or, with Announce off,
// ends on its own.
class TCountLoop : public TKWBaseIterator {
  QUILLON_ACTION(TCountLoop, TKWBaseIterator)

 public:
  std::string GetFormattedDescription() override { return Name; }
  // Announcing the count here makes it known before the first pass. With Announce off the base
  // class never learns it, and NoMoreIterations has to find the end itself.
  bool BeforeFirstIteration() override {
    if (Announce) SetIterationCount(Passes);
    return true;
  }
  bool NoMoreIterations() override {
    if (Announce) return TKWBaseIterator::NoMoreIterations();
    // This branch bypasses the base class, so it must honour ExitLoop on its own. The counter is
    // consulted only once the loop is initialised. With Passes at 2, the values 1 and 2 let the
    // loop go on and 3 ends it.
    return GetExitLoopCalled() || (GetInitialised() && GetCurrentIteration() > Passes);
  }
  TVariant GetCurrentValue() override { return TVariant("item" + std::to_string(GetCurrentIteration())); }
  // Throws on request, to stand for a clean-up that goes wrong after the last pass.
  void AfterLastIteration() override {
    if (!CleanUpFailure.empty()) throw Exception(CleanUpFailure);
  }

  std::string Name = "loop";
  std::string CleanUpFailure;  // raised by AfterLastIteration when set
  int32_t Passes = 0;
  bool Announce = true;
};

QUILLON_IMPLEMENT_CLASS(TCountLoop) {}

// A loop type with an event script of its own.
class TScriptedLoop : public TCountLoop {
  QUILLON_ACTION(TScriptedLoop, TCountLoop)

 public:
  void AddActionScripts() override {
    // The inherited call comes first so that the loop's own scripts and the standard ones are
    // still there beside "X".
    TCountLoop::AddActionScripts();
    AddScript("X");
  }
};

QUILLON_IMPLEMENT_CLASS(TScriptedLoop) {}

// The flow list with a loop variable "Item"; the fixture's steps stand inside the loops.
class BaseIteratorTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // The loops made by AddLoop write to "Item" by default, and a loop whose variable is not
    // defined fails when it runs.
    Define("Item", btString, "");
    context_->SetScriptCallback(nullptr);
  }

  std::shared_ptr<TCountLoop> AddLoop(int32_t passes, const std::shared_ptr<TKWAction>& parent = nullptr,
                                      std::string name = "loop") {
    auto loop = std::make_shared<TCountLoop>();
    loop->Passes = passes;
    loop->Name = std::move(name);
    loop->SetKWVariable("Item");
    // Without a parent the loop goes directly under the root. The cast gives both arms of the
    // conditional the same pointer type.
    loop->SetParent(parent ? parent : std::static_pointer_cast<TKWAction>(root_));
    return loop;
  }
};

struct PassCase {
  const char* name;
  int32_t passes;
  bool announce;
  bool failIfNone;
  // The expected names in the order they ran. A trailing "!" marks a run that failed.
  std::vector<std::string> trace;
  std::string status;
};

class LoopPasses : public BaseIteratorTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(LoopPasses, RunTheChildrenOncePerPassThenHandBackToTheParent) {
  const PassCase& c = GetParam();
  auto loop = AddLoop(c.passes);
  loop->Announce = c.announce;
  loop->SetFailIfNoIterations(c.failIfNone);
  Step("a", loop);
  Step("b", loop);

  EXPECT_EQ(Drive(loop), c.trace);
  EXPECT_EQ(loop->GetStatusText(), c.status);
  if (c.passes > 0) {
    EXPECT_TRUE(HasMessage(TStatusTag::Information, "Variable Item set to item1"));
    EXPECT_TRUE(HasMessage(TStatusTag::Information, "Variable Item set to item" + std::to_string(c.passes)));
    EXPECT_TRUE(HasMessage(TStatusTag::Success, "No more items found - iteration ended"));
    // The variable keeps the value of the last pass after the loop has ended; it is not cleared.
    EXPECT_EQ(variables_->GetVariableValue("Item").ToString(), "item" + std::to_string(c.passes));
  }
  // Comparing two booleans also proves the opposite: the error must be absent when there were
  // passes or when the flag is off.
  EXPECT_EQ(HasMessage(TStatusTag::Error, "Failing because there are no iterations to perform."),
            c.failIfNone && c.passes == 0);
}

// A loop runs once more than it has passes, because the last run finds nothing left and ends it:
// three passes give four "loop" entries. With no passes that single run completes or, with the
// flag, fails. The lambda turns each case's name into the test's name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, LoopPasses,
    ::testing::Values(
        PassCase{"NoPasses", 0, true, false, {"loop"}, "Completed x 0"},
        PassCase{"NoPassesFails", 0, true, true, {"loop!"}, "Error"},
        PassCase{"ThreePasses", 3, true, false,
                 {"loop", "a", "b", "loop", "a", "b", "loop", "a", "b", "loop"}, "Completed x 3"},
        PassCase{"ThreePassesWithTheFlag", 3, true, true,
                 {"loop", "a", "b", "loop", "a", "b", "loop", "a", "b", "loop"}, "Completed x 3"},
        PassCase{"CountNotAnnounced", 2, false, false, {"loop", "a", "b", "loop", "a", "b", "loop"},
                 "Completed x 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseIteratorTest, TheLoopVariableMustBeGivenAndDefinedUnlessItIsNotCompulsory) {
  struct Case {
    std::string variable;
    bool notCompulsory;
    bool result;
    std::string error;
  };
  // The not-compulsory flag excuses only an empty name; a name that is given must still be
  // defined. The last row shows that "item" finds "Item", so case does not matter.
  const std::vector<Case> cases = {
      {"Missing", false, false, "Iterator variable Missing has not been defined."},
      {"", false, false, "No variable has been set for the iterator."},
      {"", true, true, ""},
      {"Missing", true, false, "Iterator variable Missing has not been defined."},
      {"item", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable + (c.notCompulsory ? " not compulsory" : ""));
    // Drops the records of the previous case, whose errors would otherwise be counted in this one.
    context_->Clear();
    auto loop = AddLoop(2);
    loop->SetKWVariable(c.variable);
    loop->SetVariableNotCompulsory(c.notCompulsory);
    EXPECT_EQ(RunOnce(*loop), c.result);
    std::vector<std::string> errors;
    for (const auto& r : context_->Records(Call::Message)) {
      // A good run logs information messages too, so only the errors are collected for the
      // comparison.
      if (r.tag == TStatusTag::Error) errors.push_back(r.text);
    }
    EXPECT_EQ(errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    // Detaches this loop before the next case puts its own under the same root.
    loop->SetParent(nullptr);
  }
}

TEST(LoopScripts, ALoopTypeAddsItsOwnScriptsBesideTheLoopAndStandardOnes) {
  TScriptedLoop loop;
  for (const char* name : {"X", "OnFirstRun", "OnAfterInitialisation", "OnAfterEachIteration",
                           "OnBeforeEachIteration", "Condition", "OnStatusMessage"}) {
    EXPECT_TRUE(loop.GetScriptByName(name)) << name;
  }
  // Parameters count from 0 and "Action" comes first, so the iteration number is at 1.
  EXPECT_EQ(loop.GetScriptByName("OnAfterEachIteration")->GetParams()->GetParam(1)->GetName(), "Iteration");
}

TEST(LoopStatusText, ShowsThePassAndCutsLongTextsToCurrentSlashCount) {
  struct Case {
    bool finished;
    int32_t current;
    bool known;
    int32_t count;
    const char* text;
  };
  // A finished loop shows the smaller of counter and count: 4 of 3 gives 3, since the counter can
  // stand one past the end, and 2 of 5 gives 2 after an early exit. A running loop keeps the long
  // form up to 18 characters, as in "Iteration 2 of 120". One more digit makes 19 and gives
  // "99/120". With no known count, the 20 characters of "Iteration 1234567890" shrink to the bare
  // number.
  const Case cases[] = {
      {true, 4, true, 3, "Completed x 3"},
      {true, 2, true, 5, "Completed x 2"},
      {false, 2, true, 120, "Iteration 2 of 120"},
      {false, 99, true, 120, "99/120"},
      {false, 12345, true, 67890, "12345/67890"},
      {false, 7, false, 0, "Iteration 7"},
      {false, 1234567890, false, 0, "1234567890"},
  };
  for (const Case& c : cases) {
    std::string text;
    GetIteratorStatusText(c.finished, c.current, c.known, text, c.count);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(BaseIteratorTest, StatusTextFollowsThePassWhileTheChildrenRun) {
  auto loop = AddLoop(120);
  auto step = Step("a", loop);
  std::vector<std::string> seen;
  // The step runs in the middle of a pass, the only moment at which the "Iteration n of 120" text
  // can be seen.
  step->OnRun = [&] {
    seen.push_back(loop->GetStatusText());
    // Leaving in the second pass keeps the test from running all 120 and gives exactly two entries
    // in seen.
    if (loop->GetCurrentIteration() == 2) loop->ExitLoop();
  };
  Drive(loop);
  EXPECT_EQ(seen, (std::vector<std::string>{"Iteration 1 of 120", "Iteration 2 of 120"}));
}

TEST_F(BaseIteratorTest, ExitLoopInsideTheChildrenCompletesTheLoopAndClearsTheFlag) {
  auto loop = AddLoop(5);
  auto a = Step("a", loop);
  Step("b", loop);
  a->OnRun = [&] {
    // Calls ExitLoop through the interface and not the class, so the test also covers that the
    // loop supports it.
    if (loop->GetCurrentIteration() == 2) Supports<IKWIteratorAction>(std::static_pointer_cast<IKWAction>(loop))->ExitLoop();
  };
  // ExitLoop does not cut the current pass short: "b" still runs after "a" asked to leave. The
  // loop then completes without another run, so the trace ends with "b" and not with "loop".
  EXPECT_EQ(Drive(loop), (std::vector<std::string>{"loop", "a", "b", "loop", "a", "b"}));
  // A flag left set would end the loop at once the next time it ran.
  EXPECT_FALSE(loop->GetExitLoopCalled());
  EXPECT_EQ(loop->GetActionStatus(), bsCompleted);
  EXPECT_EQ(loop->GetStatusText(), "Completed x 2");
}

TEST_F(BaseIteratorTest, AnInnerLoopStartsAgainInEveryPassOfTheOuterLoop) {
  auto outer = AddLoop(2, nullptr, "outer");
  // The outer loop gives up its variable, so that only the inner one writes to "Item".
  outer->SetVariableNotCompulsory(true);
  outer->SetKWVariable("");
  auto inner = AddLoop(3, outer, "inner");
  Step("x", inner);
  const auto trace = Drive(outer);
  // Two outer passes of three inner passes make 2 x 3 = 6 steps. The inner loop itself runs 2 x (3
  // + 1) = 8 times, counting the closing run in each outer pass. Fewer would mean that it did not
  // start again.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "x"), 6);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "inner"), 8);
  EXPECT_EQ(trace.back(), "outer");
}

TEST_F(BaseIteratorTest, AFailingBeforeEachIterationScriptFailsTheNextRunOfTheLoop) {
  auto loop = AddLoop(3);
  Step("a", loop);
  auto script = loop->GetScriptByName("OnBeforeEachIteration");
  ASSERT_TRUE(script);
  // The callback below decides the outcome, not this text: the logged script error ends empty and
  // never shows 'no'.
  script->SetScript("throw 'no';");
  TVariant iteration;
  context_->SetScriptCallback([&](IKWAction& action, const std::string& name, TVariant&) {
    auto* self = dynamic_cast<TKWAction*>(&action);
    // Reads the parameter while the script is being called, which proves that the iteration number
    // was set before the call.
    iteration = self->GetScriptByName(name)->GetParams()->GetParamByName("Iteration")->GetValue();
    return false;
  });

  ASSERT_TRUE(RunOnce(*loop));
  // The run itself succeeds, because this script fires only when the flow asks for the next
  // action. Its failure makes the loop name itself instead of the step "a", so the loop runs again
  // and that run reports the error.
  EXPECT_EQ(loop->GetNextAction(context_, loop), loop);
  EXPECT_EQ(iteration.ToInteger(), 1);
  const std::string rule(54, '-');
  EXPECT_EQ(context_->Messages(), (std::vector<std::string>{
                                      "Information: Variable Item set to item1",
                                      "Error: " + rule,
                                      "Error: Error in OnBeforeEachIteration : JavaScript",
                                      "Error: Iterator stopped after 1 iterations",
                                      "Error: " + rule,
                                  }));
  // Clears the messages of the first pass, so that front() below is the first message of the
  // failing run.
  context_->Clear();
  EXPECT_FALSE(RunOnce(*loop));
  EXPECT_EQ(context_->Messages().front(), "Error: Script error : ");
}

// Each step names what the loop was doing before the failure's own message.
TEST_F(BaseIteratorTest, FailuresOfTheLoopStepsLogTheirStepThenTheMessage) {
  const std::string rule = "Error: " + std::string(54, '-');
  struct Case {
    const char* name;
    const char* failingScript;  // nullptr: the clean-up fails instead
    int runs;                   // the last one fails
    std::vector<std::string> messages;
  };
  // The number of runs shows when each step happens. OnFirstRun fails the first run.
  // OnAfterEachIteration belongs to pass 1 but fires at the start of run 2. Clean-up also waits
  // for run 2, which first finds no more items and logs that success, then fails.
  const Case cases[] = {
      {"initialise", "OnFirstRun", 1,
       {rule, "Error: Error in OnFirstRun : JavaScript", rule, "Error: The iterator could not be initialised.",
        "Error: Script error : "}},
      {"after each iteration", "OnAfterEachIteration", 2,
       {rule, "Error: Error in OnAfterEachIteration : JavaScript", "Error: Iterator stopped after 1 iterations", rule,
        "Error: Error updating iterator status after iteration #1 : ", "Error: Script error : "}},
      {"clean-up", nullptr, 2,
       {"Success: No more items found - iteration ended", "Error: Error cleaning up after iterator : ",
        "Error: disk full"}},
  };
  // Every script that reaches the callback fails, yet the earlier runs succeed, so a script
  // without text is not called at all.
  context_->SetScriptCallback([](IKWAction&, const std::string&, TVariant&) { return false; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto loop = AddLoop(1);
    if (c.failingScript) {
      loop->GetScriptByName(c.failingScript)->SetScript("throw 'no';");
    } else {
      loop->CleanUpFailure = "disk full";
    }
    // The runs before the last must succeed; otherwise the messages compared below would belong to
    // another step.
    for (int run = 1; run < c.runs; ++run) ASSERT_TRUE(RunOnce(*loop));
    context_->Clear();
    EXPECT_FALSE(RunOnce(*loop));
    EXPECT_EQ(context_->Messages(), c.messages);
    loop->SetParent(nullptr);
  }
}

TEST_F(BaseIteratorTest, LoopScriptsGetTheActionAndTheirNumbers) {
  auto loop = AddLoop(2);
  Step("a", loop);
  std::vector<std::string> calls;
  for (const char* name : {"OnFirstRun", "OnAfterInitialisation", "OnAfterEachIteration", "OnBeforeEachIteration"}) {
    // The text only has to be non-empty for the script to be called. The callback stands for
    // running it.
    loop->GetScriptByName(name)->SetScript("// " + std::string(name));
  }
  context_->SetScriptCallback([&](IKWAction& action, const std::string& name, TVariant&) {
    auto params = dynamic_cast<TKWAction&>(action).GetScriptByName(name)->GetParams();
    std::string line = name;
    for (int i = 0; i < params->GetCount(); ++i) {
      auto param = params->GetParam(i);
      // The action parameter holds an object, so it is written as a fixed word; the numbers are
      // written as they are.
      line += " " + param->GetName() + "=" + (param->GetValue().VarType() == varDispatch ? "object" : param->GetValue().ToString());
    }
    calls.push_back(line);
    return true;
  });
  Drive(loop);
  // The order is the loop's, not the order in which the scripts were set above. The count appears
  // only after initialisation, since OnFirstRun comes before it is known. The closing run fires
  // OnAfterEachIteration for pass 2 and no further OnBeforeEachIteration. The number passed is
  // that of the finished pass.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "OnFirstRun Action=object",
                       "OnAfterInitialisation Action=object IterationCount=2",
                       "OnBeforeEachIteration Action=object Iteration=1",
                       "OnAfterEachIteration Action=object Iteration=1",
                       "OnBeforeEachIteration Action=object Iteration=2",
                       "OnAfterEachIteration Action=object Iteration=2",
                   }));
}

TEST(LoopScriptParams, DeclaredByScriptNameAndOthersLeftAlone) {
  TCountLoop loop;
  struct Case {
    const char* script;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      {"OnFirstRun", {"Action"}},
      {"OnAfterInitialisation", {"Action", "IterationCount"}},
      {"OnAfterEachIteration", {"Action", "Iteration"}},
      {"OnBeforeEachIteration", {"Action", "Iteration"}},
  };
  for (const Case& c : cases) {
    auto script = loop.GetScriptByName(c.script);
    ASSERT_TRUE(script) << c.script;
    InitialiseIteratorScriptParams(script);  // declaring twice gives the same list
    auto params = script->GetParams();
    std::vector<std::string> names;
    for (int i = 0; i < params->GetCount(); ++i) {
      names.push_back(params->GetParam(i)->GetName());
      EXPECT_EQ(params->GetParam(i)->GetParamType(), ptConst);
    }
    EXPECT_EQ(names, c.params) << c.script;
  }
  // A script that is not one of the four loop scripts must keep its parameter list untouched.
  auto other = loop.GetScriptByName("BeforeAction");
  ASSERT_TRUE(other);
  const int before = other->GetParams()->GetCount();
  InitialiseIteratorScriptParams(other);
  EXPECT_EQ(other->GetParams()->GetCount(), before);
}

TEST(LoopEditor, AddsItsAliasHelpAndHiddenLinesAfterTheBaseOnes) {
  TCountLoop loop;
  TKWAction plain;
  // Returns the lines a loop adds to those of a plain action. It skips as many lines as the plain
  // action has, by number and not by content, so it relies on the base lines coming first. Calling
  // through a member pointer still reaches the loop's override.
  auto tail = [](void (TKWAction::*get)(TStringList&), TKWAction& a, TKWAction& base) {
    TStringList mine, theirs;
    (a.*get)(mine);
    (base.*get)(theirs);
    std::vector<std::string> out;
    for (int i = theirs.Count(); i < mine.Count(); ++i) out.push_back(mine[i]);
    return out;
  };
  EXPECT_EQ(tail(&TKWAction::GetPropertyAlias, loop, plain),
            (std::vector<std::string>{"[" + loop.InternalGetActionName() + "]", "KWVariable=Loop Value Variable",
                                      "FailIfNoIterations=Fail if no iterations"}));
  EXPECT_EQ(tail(&TKWAction::GetPropertyHelp, loop, plain),
            (std::vector<std::string>{
                "KWVariable=The name of the variable that is set to the loop value for each iteration",
                "FailIfNoIterations=Fail the action if no iterations will be performed"}));
  EXPECT_EQ(tail(&TKWAction::GetHiddenProperties, loop, plain),
            (std::vector<std::string>{"IterationCount", "CurrentIteration", "VariableNotCompulsory"}));
  EXPECT_EQ(loop.GetActionType(), atIteratorAction);
}

// A package-defined loop's own object, mirroring the loop's state.
class TMirror : public TKWAction, public IKWInjectedIterator {
 public:
  // Each setter writes one line to the log, so a test can check the order of the changes as well
  // as their values.
  void SetIterationCount(int32_t value) override { Log.push_back("count " + std::to_string(value)); }
  void SetCurrentIteration(int32_t value) override { Log.push_back("current " + std::to_string(value)); }
  void SetInitialised(bool value) override { Log.push_back(std::string("initialised ") + (value ? "1" : "0")); }
  void SetInternalRunCount(int32_t value) override { Log.push_back("runs " + std::to_string(value)); }
  void SetExitLoopCalled(bool value) override { Log.push_back(std::string("exit ") + (value ? "1" : "0")); }
  void Reset() override { Log.push_back("reset"); }
  std::vector<std::string> Log;
};

TEST_F(BaseIteratorTest, StateChangesReachTheInjectedActionAndResetStartsOver) {
  auto loop = AddLoop(1);
  auto mirror = std::make_shared<TMirror>();
  // Injected before the first run, so the log holds the changes from the very start.
  loop->Inject(mirror);
  ASSERT_TRUE(RunOnce(*loop));
  // The order matters: the run is counted and the exit flag cleared, then the count arrives from
  // BeforeFirstIteration and the counter moves to 1. The loop is marked initialised only after
  // both numbers are in place.
  EXPECT_EQ(mirror->Log, (std::vector<std::string>{"runs 1", "exit 0", "count 1", "current 1", "initialised 1"}));

  // A reset must also forget the announced count, so that the next run initialises the loop again
  // and asks for a new one.
  loop->ResetBuildStatus();
  EXPECT_FALSE(loop->GetInitialised());
  EXPECT_FALSE(loop->GetIterationCountKnown());
  EXPECT_EQ(mirror->Log.back(), "reset");
}

}  // namespace

}  // namespace quillon
