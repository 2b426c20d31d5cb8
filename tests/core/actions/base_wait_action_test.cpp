/*
 * Drives a wait action through start, execute and end, and checks what it logs, which progress it
 * shows and which action comes next. A probe class supplies the condition and counts the calls to
 * its hooks, a fake clock records how long each poll slice was to last, and a fake context
 * collects messages and progress and stands in for the script runner. Each fixture test sets
 * options on the shared wait, calls Run and then reads those records. The last tests need no
 * fixture and cover elapsed-time text, default options, script registration and the real clock.
 */
#include "core/actions/base_wait_action.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/fake_action_context.h"
#include "core/base/fake_wait_clock.h"
#include "core/base/event.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"

namespace quillon {

namespace {

using Call = TFakeActionContext::Call;

// Waits until Condition holds; counts the preparations and clean-ups.
class TProbeWait : public TBaseWaitAction {
  QUILLON_ACTION(TProbeWait, TBaseWaitAction)

 public:
  std::string GetFormattedDescription() override { return "wait"; }
  // The default never holds, so a wait left as it is ends only by a time-out, an error or a
  // request from outside.
  std::function<bool()> Condition = [] { return false; };
  // Left empty unless a test wants preparation to do something, such as throw; the hook checks for
  // an empty function before calling it.
  std::function<void()> Prepare;
  int Initialised = 0;
  int Finalized = 0;
  int Tests = 0;

 protected:
  void InitialiseWaitFunction() override {
    ++Initialised;
    if (Prepare) Prepare();
  }
  bool ExecuteWaitFunction() override {
    ++Tests;
    return Condition();
  }
  void FinalizeWaitFunction() override { ++Finalized; }
};

QUILLON_IMPLEMENT_CLASS(TProbeWait) {}

// A wait type with an event script of its own.
class TScriptedWait : public TProbeWait {
  QUILLON_ACTION(TScriptedWait, TProbeWait)

 public:
  void AddActionScripts() override {
    // An override replaces the inherited step, so the base version is called by name before the
    // extra script is added.
    TProbeWait::AddActionScripts();
    AddScript("X");
  }
};

QUILLON_IMPLEMENT_CLASS(TScriptedWait) {}

// Stands as a child of the wait, so that GetNextAction has something to return or to skip.
class TStepAfterWait : public TKWAction {
  QUILLON_ACTION(TStepAfterWait, TKWAction)

 public:
  std::string GetFormattedDescription() override { return "child"; }

 protected:
  bool Execute() override { return true; }
};

QUILLON_IMPLEMENT_CLASS(TStepAfterWait) {}

class BaseWaitActionTest : public ::testing::Test {
 protected:
  // The fixture members already exist when this runs, so the wait is built before the singletons
  // are released. The fake clock must be in place before Run, or the polls would not be recorded.
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterCoreScriptingService();
    wait_->SetWaitClock(clock_);
  }
  void TearDown() override {
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }

  // Mirrors the life cycle of one execution: DoExecute's result is handed to EndAction and also
  // returned. It can be called repeatedly in one test; the probe's counters then keep adding up,
  // while the context's records are emptied only by Clear.
  bool Run() {
    wait_->StartAction(context_);
    const bool result = wait_->DoExecute();
    wait_->EndAction(result);
    return result;
  }
  // Joins percentage and text, so that a record with number 40 and text "Waiting" becomes "40
  // Waiting" and a whole run can be compared as one list.
  std::vector<std::string> Progress() const {
    std::vector<std::string> out;
    for (const auto& r : context_->Records(Call::Progress)) out.push_back(std::to_string(r.number) + " " + r.text);
    return out;
  }
  // Looks for one exact line, tag included, wherever it stands in the log; tests that care about
  // order or about extra lines compare Messages as a whole instead.
  bool HasMessage(TStatusTag tag, const std::string& text) const {
    for (const auto& line : context_->Messages()) {
      if (line == TFakeActionContext::Line(tag, text)) return true;
    }
    return false;
  }
  // A failed assertion here leaves only this helper, not the test that called it.
  void SetScript(std::string_view name, const std::string& text) {
    auto script = wait_->GetScriptByName(std::string(name));
    ASSERT_TRUE(script);
    script->SetScript(text);
  }

  std::shared_ptr<TFakeActionContext> context_ = std::make_shared<TFakeActionContext>();
  std::shared_ptr<TFakeWaitClock> clock_ = std::make_shared<TFakeWaitClock>();
  std::shared_ptr<TProbeWait> wait_ = std::make_shared<TProbeWait>();
};

TEST_F(BaseWaitActionTest, AConditionThatAlreadyHoldsContinuesWithoutPolling) {
  // The condition is tested once before the first slice, which is why no slice is recorded and
  // preparation and clean-up still happen once each.
  wait_->Condition = [] { return true; };
  EXPECT_TRUE(Run());
  EXPECT_TRUE(clock_->SliceSeconds().empty());
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: Continuing after 0 seconds"});
  EXPECT_EQ(Progress(), std::vector<std::string>{"0 Waiting..."});
  EXPECT_EQ(wait_->Initialised, 1);
  EXPECT_EQ(wait_->Finalized, 1);
}

TEST_F(BaseWaitActionTest, PollsInSlicesWithDotsUntilTheConditionHolds) {
  wait_->SetPollInterval(3);
  // The condition reads the fake clock, which moves on with each slice: 3, 6, 9, 12, 15, so the
  // fifth slice is the last. Without a time-out there is no total to measure against and the
  // percentage stays at 0, while the dots run from none to three and start over.
  wait_->Condition = [&] { return clock_->Seconds() >= 15; };
  EXPECT_TRUE(Run());
  EXPECT_EQ(clock_->SliceSeconds(), (std::vector<int64_t>{3, 3, 3, 3, 3}));
  EXPECT_EQ(Progress(), (std::vector<std::string>{"0 Waiting...", "0 Waiting", "0 Waiting.", "0 Waiting..",
                                                  "0 Waiting...", "0 Waiting"}));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Continuing after 15 seconds"));
  EXPECT_FALSE(wait_->GetTimedOut());
}

struct TimeoutCase {
  const char* name;
  bool failIfTimedOut;
  bool result;
  const char* verdict;
  TStatusTag verdictTag;
};

class WaitTimeouts : public BaseWaitActionTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(WaitTimeouts, ShortenTheLastSliceAndFailOrSkipTheChildren) {
  const TimeoutCase& c = GetParam();
  // With a limit of 5 and an interval of 2, two full slices leave 1 second, so the third is cut to
  // 1 and the wait does not overrun. The elapsed 2, 4 and 5 seconds give 40, 80 and 100 percent.
  wait_->SetTimeout(5);
  wait_->SetPollInterval(2);
  wait_->SetEnableTimeout(true);
  wait_->SetFailIfTimedOut(c.failIfTimedOut);
  auto child = std::make_shared<TStepAfterWait>();
  child->SetParent(wait_);

  // Without the fail option the action itself succeeds after a time-out, so a true result does not
  // prove that the condition was met; GetTimedOut tells the two apart.
  EXPECT_EQ(Run(), c.result);
  EXPECT_EQ(clock_->SliceSeconds(), (std::vector<int64_t>{2, 2, 1}));
  EXPECT_EQ(Progress(), (std::vector<std::string>{"0 Waiting...", "40 Waiting", "80 Waiting.", "100 Waiting..",
                                                  "100 Timed out"}));
  EXPECT_EQ(context_->Messages(), (std::vector<std::string>{"Information: Timed out after 5 seconds.",
                                                            TFakeActionContext::Line(c.verdictTag, c.verdict)}));
  EXPECT_TRUE(wait_->GetTimedOut());
  if (c.result) {
    // The children are skipped: the run goes back to the parent, of which there is none.
    EXPECT_EQ(wait_->GetNextAction(context_, wait_), nullptr);
  }
  EXPECT_EQ(wait_->Finalized, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, WaitTimeouts,
                         ::testing::Values(TimeoutCase{"Fail", true, false, "(Failing.)", TStatusTag::Error},
                                           TimeoutCase{"Skip", false, true, "(Skipping child actions.)",
                                                       TStatusTag::Information}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseWaitActionTest, ChildrenRunAfterASuccessfulWait) {
  wait_->SetEnableTimeout(true);
  wait_->SetTimeout(10);
  wait_->Condition = [&] { return clock_->Seconds() >= 2; };
  auto child = std::make_shared<TStepAfterWait>();
  child->SetParent(wait_);
  EXPECT_TRUE(Run());
  // A successful wait leads into its child, in contrast to the skipped child after a time-out.
  EXPECT_EQ(wait_->GetNextAction(context_, wait_), child);
}

TEST_F(BaseWaitActionTest, AConditionMetAtTheTimeOutCountsAsMet) {
  wait_->SetEnableTimeout(true);
  wait_->SetTimeout(4);
  // Condition and limit both fall on second 4. The default interval of 2 puts a poll exactly
  // there, and the condition has to be tested before the limit for the wait to count as
  // successful.
  wait_->Condition = [&] { return clock_->Seconds() >= 4; };
  auto child = std::make_shared<TStepAfterWait>();
  child->SetParent(wait_);
  EXPECT_TRUE(Run());
  EXPECT_FALSE(wait_->GetTimedOut());
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Information: Continuing after 4 seconds"});
  EXPECT_EQ(wait_->GetNextAction(context_, wait_), child);
}

TEST_F(BaseWaitActionTest, ATimeOutOfZeroTimesOutAtOnce) {
  wait_->SetEnableTimeout(true);
  // Zero is a real limit and does not mean waiting without end: no slice is run, and the default
  // fail option turns the time-out into an error.
  wait_->SetTimeout(0);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(clock_->SliceSeconds().empty());
  EXPECT_EQ(context_->Messages(),
            (std::vector<std::string>{"Information: Timed out after 0 seconds.", "Error: (Failing.)"}));
}

TEST_F(BaseWaitActionTest, TheOnTimedOutScriptDecidesThroughFail) {
  struct Case {
    const char* name;
    bool ran;
    TVariant fail;
    bool result;
    std::vector<std::string> tail;
  };
  // The fail option is off in every case, so a failure comes from the script. A Boolean in Fail
  // decides the outcome, a value of another type fails with its own message, and a script that
  // does not run fails the wait even though Fail is still false.
  const std::vector<Case> cases = {
      {"keeps going", true, TVariant(false), true, {"Information: (Skipping child actions.)"}},
      {"fails", true, TVariant(true), false, {"Error: (Failing.)"}},
      {"a text", true, TVariant("no"), false, {"Error: Fail parameter must be set to a boolean value"}},
      {"script error", false, TVariant(false), false,
       {"Error: A script error occured executing OnTimedOut", "Error: (Failing.)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same wait and clock serve all cases. Clearing the context keeps one case's messages out
    // of the next, and the clock is not set back here, so the 2 seconds have to be counted from
    // the start of each run.
    context_->Clear();
    wait_->SetEnableTimeout(true);
    wait_->SetTimeout(2);
    wait_->SetFailIfTimedOut(false);
    SetScript(kOnTimedOutScript, "Fail = ...;");
    TVariant seconds, failIn;
    // The callback plays the script: it reads the incoming parameters, overwrites Fail and reports
    // whether the script ran. It holds references to locals of this pass, so it must be replaced
    // before another Run in a later pass.
    context_->SetScriptCallback([&](IKWAction& action, const std::string& name, TVariant&) {
      EXPECT_EQ(name, "OnTimedOut");
      auto params = dynamic_cast<TKWAction&>(action).GetScriptByName(name)->GetParams();
      EXPECT_EQ(params->GetParamByName("Action")->GetValue().VarType(), varDispatch);
      seconds = params->GetParamByName("Seconds")->GetValue();
      failIn = params->GetParamByName("Fail")->GetValue();
      params->GetParamByName("Fail")->SetValue(c.fail);
      return c.ran;
    });
    EXPECT_EQ(Run(), c.result);
    EXPECT_EQ(seconds.ToInteger(), 2);
    EXPECT_EQ(failIn.VarType(), varBoolean);
    // Fail arrives holding the wait's own option, which a script that leaves it alone would
    // therefore keep.
    EXPECT_FALSE(failIn.ToBoolean());
    std::vector<std::string> messages = context_->Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "Information: Timed out after 2 seconds.");
    EXPECT_EQ(std::vector<std::string>(messages.begin() + 1, messages.end()), c.tail);
  }
}

TEST_F(BaseWaitActionTest, AFailingOnSucceededScriptFailsTheWait) {
  wait_->Condition = [] { return true; };
  SetScript(kOnSucceededScript, "x");
  // Returning false means the script failed to run. The condition was met and is logged as such,
  // yet the action fails.
  context_->SetScriptCallback([](IKWAction&, const std::string&, TVariant&) { return false; });
  EXPECT_FALSE(Run());
  EXPECT_EQ(context_->Messages(), (std::vector<std::string>{"Information: Continuing after 0 seconds",
                                                            "Error: A script error occured executing OnSucceeded"}));
}

TEST_F(BaseWaitActionTest, ErrorsWhilePreparingOrTestingAreLoggedAndFinalizeRunsOnlyAfterPreparing) {
  // A wait exception carries a text fit for the log and is written unchanged, whereas a general
  // exception gets a prefix naming the phase in which it was raised.
  wait_->Prepare = [] { throw EWaitException("No such window"); };
  EXPECT_FALSE(Run());
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Error: No such window"});
  EXPECT_EQ(wait_->Finalized, 0);

  context_->Clear();
  wait_->Prepare = [] { throw Exception("bad handle"); };
  EXPECT_FALSE(Run());
  EXPECT_EQ(context_->Messages(),
            std::vector<std::string>{"Error: An error occured while preparing to wait : bad handle"});

  context_->Clear();
  wait_->Prepare = nullptr;
  // The return type has to be spelled out: a lambda that only throws would be deduced as void and
  // could not be stored as a condition.
  wait_->Condition = []() -> bool { throw Exception("lost connection"); };
  EXPECT_FALSE(Run());
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Error: An error occured while waiting : lost connection"});
  EXPECT_EQ(Progress().back(), "0 Error");
  // The counter covers all three runs, so 1 shows that neither failed preparation was cleaned up
  // and that the failed test of the condition was.
  EXPECT_EQ(wait_->Finalized, 1);
}

// Stop and terminate requests come from another thread while a long poll is under way; the
// clock blocks for real until the poll's event is signalled.
TEST_F(BaseWaitActionTest, AStopOrTerminateRequestEndsAPollAtOnce) {
  struct Case {
    const char* name;
    void (TBaseWaitAction::*request)();
    const char* line;
    const char* progress;
  };
  const Case cases[] = {
      {"stop", &TBaseWaitAction::StopSignalled, "Information: Stopped after 0 seconds", "0 Stopped"},
      {"terminate", &TBaseWaitAction::TerminateAction, "Information: Terminated after 0 seconds", "0 Terminated"},
  };
  clock_->SetBlocking(true);
  // Long enough that the run cannot finish quickly by itself; a request that failed to wake the
  // poll would show up as a test that hangs for a long time.
  wait_->SetPollInterval(60);
  // The clock's counts carry over from case to case, so the expected number grows with them: 1 for
  // stop, then 2 for terminate.
  int slices = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context_->Clear();
    // Starts as true so that the false checked later must come from Run. The runner writes it and
    // this thread reads it only after the join.
    bool result = true;
    std::thread runner([&] { result = Run(); });
    // Waits until the runner has entered its slice, so that the request meets a poll under way and
    // not a wait that has yet to start.
    ASSERT_TRUE(clock_->WaitForSlices(size_t(++slices)));
    (wait_.get()->*c.request)();
    runner.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(clock_->SignalledWaits(), slices);
    // The first 13 characters are "Information: ", which HasMessage puts back through the tag.
    EXPECT_TRUE(HasMessage(TStatusTag::Information, std::string(c.line).substr(13)));
    EXPECT_EQ(Progress().back(), c.progress);
  }
}

TEST(WaitElapsedText, CountsInTheLargestUnitBelow120) {
  // Amounts are cut down, not rounded: 150 seconds are 2 minutes. Seconds and minutes are kept up
  // to 119, so 7199 seconds read as 119 minutes and 7200 as 2 hours, but hours give way to days at
  // 24 already.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 seconds"},       {1, "1 second"},   {119, "119 seconds"}, {150, "2 minutes"},
      {7199, "119 minutes"},  {7200, "2 hours"}, {3600, "60 minutes"}, {23 * 3600, "23 hours"},
      {24 * 3600, "1 day"},   {3 * 86400 + 5, "3 days"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(WaitElapsedText(seconds), text) << seconds;
}

TEST(WaitOptions, DefaultsAndTheInterfaceServeThePublishedProperties) {
  auto wait = std::make_shared<TProbeWait>();
  EXPECT_EQ(wait->GetPollInterval(), 2u);
  EXPECT_FALSE(wait->GetEnableTimeout());
  EXPECT_EQ(wait->GetTimeout(), 90u);
  EXPECT_TRUE(wait->GetFailIfTimedOut());
  EXPECT_TRUE(wait->GetCanTerminate());
  auto options = Supports<IKWWaitAction>(std::static_pointer_cast<IKWAction>(wait));
  ASSERT_TRUE(options);
  // The interface uses other names for the same settings, so values written through it must show
  // in the class's own getters.
  options->SetPollFreq(7);
  options->SetFailTimeout(false);
  EXPECT_EQ(wait->GetPollInterval(), 7u);
  EXPECT_FALSE(wait->GetFailIfTimedOut());
  for (const char* name : {"OnSucceeded", "OnTimedOut"}) {
    auto params = wait->GetScriptByName(name)->GetParams();
    ASSERT_GE(params->GetCount(), 2);
    // The order of the first two parameters is checked as well as their names, for both scripts.
    EXPECT_EQ(params->GetParam(0)->GetName(), "Action");
    EXPECT_EQ(params->GetParam(1)->GetName(), "Seconds");
  }
  auto fail = wait->GetScriptByName("OnTimedOut")->GetParams()->GetParamByName("Fail");
  ASSERT_TRUE(fail);
  // A var parameter lets the script hand a value back, which the time-out decision depends on.
  EXPECT_EQ(fail->GetParamType(), ptVar);
}

TEST(WaitScripts, AWaitTypeAddsItsOwnScriptsBesideTheWaitAndStandardOnes) {
  TScriptedWait wait;
  for (const char* name : {"X", "OnSucceeded", "OnTimedOut", "Condition", "OnStatusMessage"}) {
    EXPECT_TRUE(wait.GetScriptByName(name)) << name;
  }
  EXPECT_TRUE(wait.GetScriptByName("OnTimedOut")->GetParams()->GetParamByName("Fail"));
}

TEST(SystemWaitClock, WaitsOnTheEventAndNotPastIt) {
  auto clock = SystemWaitClock();
  TEvent set(true, true);
  // The event is already set, so the call has to return true at once; a clock that ignored it
  // would block for an hour.
  EXPECT_TRUE(clock->WaitFor(set, std::chrono::hours(1)));
  TEvent unset(true, false);
  const auto before = clock->Now();
  EXPECT_FALSE(clock->WaitFor(unset, std::chrono::milliseconds(1)));
  // Only the lower bound is checked, because a busy machine may wake the thread later than asked.
  EXPECT_GE(clock->Now() - before, std::chrono::milliseconds(1));
}

}  // namespace

}  // namespace quillon
