/*
 * Drives an action through its run cycle and compares what a recording context received, the final
 * status and the number of attempts. Most tests set a callback on the probe action, then go
 * through StartAction, DoExecute and EndAction in that order; StartAction supplies the context and
 * EndAction takes the result. Script tests install a callback on the context that stands in for
 * the script engine. Tests of termination, stop and skipping use a second thread, which waits for
 * a recorded event before making its request. The tests at the end leave the run cycle and ask a
 * small tree of actions which one runs next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/action_script.h"
#include "core/actions/action_script_interfaces.h"
#include "core/actions/action_status_message.h"
#include "core/actions/base_action.h"
#include "core/actions/standard_scripts.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "fake_action_context.h"
#include "run_probe_action.h"

namespace quillon {

// Publishes two properties of the probe so that the properties log has an ordinary value to show
// and a password to mask.
QUILLON_IMPLEMENT_CLASS(TRunProbeAction) {
  c.Property("Server", &TRunProbeAction::Server);
  c.Property("ServerPassword", &TRunProbeAction::ServerPassword);
}

namespace {

using Call = TFakeActionContext::Call;
using namespace std::chrono_literals;

// Gives each test a new action and context and a newly registered scripting service, which the
// scripts need because they receive the action and the message as dispatch objects.
class RunCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Old singletons and wrappers go first, since they are shared by the process; registering the
    // service before this would throw the registration away again.
    TCoreIoC::ReleaseSingletons();
    TDispatchWrapperRegistry::Cleanup();
    RegisterCoreScriptingService();
    action->SetRtryPauseInterval(0);
  }
  void TearDown() override {
    // Wrappers are dropped while the scripting service still exists, and also before the test's
    // action is destroyed.
    TDispatchWrapperRegistry::Cleanup();
    TCoreIoC::ReleaseSingletons();
  }

  // StartAction, DoExecute and EndAction as the runner calls them.
  bool Run() {
    action->StartAction(context);
    bool result = action->DoExecute();
    action->EndAction(result);
    return result;
  }
  // Returns the action's script of the given name with its text replaced. The default text only
  // has to be non-blank, as the context's callback decides what the script does. A newly made
  // script is named before its parameters are declared, because DeclareStandardScriptParams
  // receives nothing but the script.
  std::shared_ptr<IKWActionScript> Script(const std::string& name, const std::string& text = "run()") {
    // The action's own script of that name when it has one, else a standard one added.
    auto script = action->GetScriptByName(name);
    if (!script) {
      script = CreateScriptObject();
      script->SetName(name);
      DeclareStandardScriptParams(*script);
      action->AddChildScript(script);
    }
    script->SetScript(text);
    return script;
  }
  // Reads a script parameter from inside a callback, which is handed the interface and not the
  // class. Script and parameter must both exist; the chain does not check for null.
  static TVariant Param(IKWAction& action, const std::string& script, const std::string& name) {
    auto* self = dynamic_cast<TKWAction*>(&action);
    return self->GetScriptByName(script)->GetParams()->GetParamByName(name)->GetValue();
  }
  // Writes a parameter the way a script would hand its answer back, with the same precondition as
  // Param.
  static void SetScriptParam(IKWAction& action, const std::string& script, const std::string& name, const TVariant& v) {
    auto* self = dynamic_cast<TKWAction*>(&action);
    self->GetScriptByName(script)->GetParams()->GetParamByName(name)->SetValue(v);
  }

  std::shared_ptr<TFakeActionContext> context = std::make_shared<TFakeActionContext>();
  std::shared_ptr<TRunProbeAction> action = std::make_shared<TRunProbeAction>();
};

// ---- Attempts, retries, failure and pause.

struct RunCase {
  const char* name;
  std::vector<int> answers;  // per attempt: 1 true, 0 false, -1 raise EFailAction("bad input")
  TKWActionType type = atStandardAction;
  uint32_t maxRetries = 0;
  bool ignoreFailure = false;
  uint32_t pauseMs = 0;
  // The number of attempts, the status and the result have no defaults, so each case states them.
  // Cases use designated initializers, which must follow the order of these fields.
  int attempts;
  TKWActionStatus status;
  bool result;
  std::vector<std::string> transcript;
};

// Combines the fixture with a parameter, so each table row runs as a test of its own with a new
// action.
class RunCycleTableTest : public RunCycleTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunCycleTableTest, AttemptsMessagesStatusAndResult) {
  const RunCase& c = GetParam();
  action->Type = c.type;
  action->SetMaxRetryAttempts(c.maxRetries);
  action->SetIgnoreFailure(c.ignoreFailure);
  action->SetPauseInterval(c.pauseMs);
  action->OnExecute = [&c](TRunProbeAction& a) {
    // Attempts is already 1 during the first call, and the last answer repeats once the list is
    // used up. With {0} the third attempt takes index min(2, 0) = 0 and fails again; with {0, 1}
    // the second takes index 1 and succeeds. The list must not be empty, as size() - 1 would wrap
    // around.
    int answer = c.answers[std::min<size_t>(a.Attempts - 1, c.answers.size() - 1)];
    // EFailAction is an ordinary failure: its message is logged as an error and the retries still
    // apply. Other exceptions end the run at once, as a later test shows.
    if (answer < 0) throw EFailAction("bad input");
    return answer == 1;
  };
  EXPECT_EQ(Run(), c.result);
  EXPECT_EQ(action->Attempts, c.attempts);
  EXPECT_EQ(action->GetActionStatus(), c.status);
  EXPECT_EQ(context->Transcript(), c.transcript);
}

// The pause follows a success or an ignored failure, but not a plain failure: that case sets ten
// minutes, so pausing by mistake would be noticed. An ignored failure still returns false and
// differs only in its status and the pause. A retry count of 2 allows three attempts, except for a
// try action, which gets one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunCycleTableTest,
    ::testing::Values(
        RunCase{.name = "Succeeds", .answers = {1}, .attempts = 1, .status = bsCompleted, .result = true,
                .transcript = {}},
        RunCase{.name = "FailsAfterTwoRetries", .answers = {0}, .maxRetries = 2, .attempts = 3, .status = bsError,
                .result = false,
                .transcript = {"Warning: Retrying action (1 of 2)...", "Warning: Retrying action (2 of 2)..."}},
        RunCase{.name = "SucceedsOnSecondAttempt", .answers = {0, 1}, .maxRetries = 3, .attempts = 2,
                .status = bsCompleted, .result = true, .transcript = {"Warning: Retrying action (1 of 3)..."}},
        RunCase{.name = "TryActionNeverRetried", .answers = {0}, .type = atTryAction, .maxRetries = 2,
                .attempts = 1, .status = bsError, .result = false, .transcript = {}},
        RunCase{.name = "FailActionLoggedAsErrorAndRetried", .answers = {-1}, .maxRetries = 1, .attempts = 2,
                .status = bsError, .result = false,
                .transcript = {"Error: bad input", "Warning: Retrying action (1 of 1)...", "Error: bad input"}},
        RunCase{.name = "IgnoredFailureStillPauses", .answers = {0}, .ignoreFailure = true, .pauseMs = 5,
                .attempts = 1, .status = bsErrorIgnored, .result = false, .transcript = {"Pausing", "Continuing"}},
        RunCase{.name = "FailureDoesNotPause", .answers = {0}, .pauseMs = 600000, .attempts = 1,
                .status = bsError, .result = false, .transcript = {}},
        RunCase{.name = "SuccessPauses", .answers = {1}, .pauseMs = 5, .attempts = 1, .status = bsCompleted,
                .result = true, .transcript = {"Pausing", "Continuing"}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(RunCycleTest, ErrorMessagesCountWithoutFailingTheAction) {
  // Sending an error message and failing are separate matters: the return value decides the
  // status, while the messages are counted and collected, joined by CRLF.
  action->OnExecute = [](TRunProbeAction& a) {
    a.SendMessage("first problem", TStatusTag::Error);
    a.SendMessage("second problem", TStatusTag::Error);
    return true;
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(action->GetActionStatus(), bsCompleted);
  EXPECT_EQ(action->GetErrorCount(), 2);
  EXPECT_EQ(action->GetErrors(), "first problem\r\nsecond problem");
}

TEST_F(RunCycleTest, EachAttemptStartsWithEmptyErrorsButTheCountAddsUp) {
  action->SetMaxRetryAttempts(1);
  action->OnExecute = [](TRunProbeAction& a) {
    a.SendMessage("attempt " + std::to_string(a.Attempts), TStatusTag::Error);
    return false;
  };
  EXPECT_FALSE(Run());
  // The collected text is cleared when an attempt begins, so only the second attempt's message is
  // left. The count is kept across attempts and reaches 2.
  EXPECT_EQ(action->GetErrors(), "attempt 2");
  EXPECT_EQ(action->GetErrorCount(), 2);
}

// A success normally ends as bsCompleted, but must not overwrite a skipped status that the body
// has set itself.
TEST_F(RunCycleTest, StatusesTheActionSetItselfSurviveSuccess) {
  for (TKWActionStatus own : {bsSkipped, bsCompletedSkipped}) {
    action->OnExecute = [own](TRunProbeAction& a) {
      a.SetActionStatus(own);
      return true;
    };
    EXPECT_TRUE(Run());
    EXPECT_EQ(action->GetActionStatus(), own);
  }
}

// A stop between StartAction and DoExecute ends the run before it begins, silently; a
// termination that early is forgotten, as it belongs to no execution.
TEST_F(RunCycleTest, RequestsBetweenStartAndExecute) {
  struct Case {
    const char* name;
    std::function<void(TKWAction&)> request;
    bool result;
    int attempts;
    TKWActionStatus status;
    std::vector<std::string> transcript;
  };
  const Case cases[] = {
      {"stop", [](TKWAction& a) { a.StopSignalled(); }, false, 0, bsReady, {"Error: Stop signalled."}},
      {"terminate", [](TKWAction& a) { a.TerminateAction(); }, true, 1, bsCompleted, {"Error: Terminating..."}},
  };
  for (const Case& c : cases) {
    context->Clear();
    // The cases share one action and its counter is never reset by a run, so it is set back by
    // hand.
    action->Attempts = 0;
    action->StartAction(context);
    c.request(*action);
    // After a stop the body never runs, and the status stays at bsReady instead of becoming an
    // error. After an early termination the run goes ahead normally, with only the request's own
    // message in the log.
    EXPECT_EQ(action->DoExecute(), c.result) << c.name;
    action->EndAction(c.result);
    EXPECT_EQ(action->Attempts, c.attempts) << c.name;
    EXPECT_EQ(action->GetActionStatus(), c.status) << c.name;
    EXPECT_EQ(context->Transcript(), c.transcript) << c.name;
    EXPECT_FALSE(action->Terminated()) << c.name;
  }
}

TEST_F(RunCycleTest, UnhandledExceptionIsLoggedAndEndsInError) {
  action->SetDescription("Compile");
  action->SetMaxRetryAttempts(3);
  action->OnExecute = [](TRunProbeAction&) -> bool { throw std::runtime_error("disk full"); };
  EXPECT_FALSE(Run());
  // Three retries are allowed, yet an exception other than EFailAction ends the run after one
  // attempt. The log names the action by its description first and then gives the exception's
  // text.
  EXPECT_EQ(action->Attempts, 1);
  EXPECT_EQ(action->GetActionStatus(), bsError);
  EXPECT_EQ(context->Messages(),
            (std::vector<std::string>{"Error: An Unhandled Exception occured in Action : Compile", "Error: disk full"}));
}

TEST_F(RunCycleTest, DoExecuteWithoutContextFailsWithItsMessage) {
  // Without StartAction there is no context, so the run is refused before the body is reached and
  // the failure shows in the status. Passing a null context to StartAction is a broken
  // precondition and raises.
  EXPECT_FALSE(action->DoExecute());
  EXPECT_EQ(action->GetActionStatus(), bsError);
  EXPECT_EQ(action->Attempts, 0);
  EXPECT_THROW(action->StartAction(nullptr), EAssertionFailed);
}

TEST_F(RunCycleTest, LogTitleExpansionFailures) {
  // Another failure is a warning and the run goes on; an access violation ends the run.
  action->OnExpand = [](const std::string&) -> std::string { throw Exception("no such variable"); };
  EXPECT_TRUE(Run());
  EXPECT_EQ(context->Messages(), std::vector<std::string>{"Warning: Expanding log title failed : no such variable"});

  context->Clear();
  action->OnExpand = [](const std::string&) -> std::string { throw EAccessViolation("bad address"); };
  EXPECT_FALSE(Run());
  // The counter still holds the one attempt of the first run, which proves that the body was not
  // reached this time.
  EXPECT_EQ(action->Attempts, 1);
  EXPECT_EQ(action->GetActionStatus(), bsError);
  EXPECT_EQ(context->Messages(),
            std::vector<std::string>{"Warning: Access violation while expanding log title : bad address"});

  context->Clear();
  // The expansion callback still raises here. A clean log therefore shows that switching expansion
  // off skips the call altogether.
  action->SetExpandActionLogTitle(false);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(context->Messages().empty());
}

TEST_F(RunCycleTest, TheExecutionExpandsTheTitleItIsGivenOrReadsItsOwn) {
  std::vector<std::string> expanded;
  action->OnExpand = [&](const std::string& text) {
    expanded.push_back(text);
    return text;
  };
  action->SetDescription("Compile");
  action->StartAction(context);
  // The title passed in is expanded in place of the description. The second run is given none and
  // falls back to "Compile", which explains the two recorded texts and their order.
  EXPECT_TRUE(action->DoExecute(std::string("Compile %target%")));
  action->EndAction(true);
  EXPECT_TRUE(Run());
  EXPECT_EQ(expanded, (std::vector<std::string>{"Compile %target%", "Compile"}));
}

TEST_F(RunCycleTest, TheExecutionSparesTheTitleTheStartMessageSettled) {
  std::vector<std::string> expanded;
  // The callback returns its text unchanged, so "Compile %target%" keeps its percent signs and
  // counts as unsettled.
  action->OnExpand = [&](const std::string& text) {
    expanded.push_back(text);
    return text;
  };
  struct Case {
    std::string title;
    bool givenToTheRun;
    std::vector<std::string> expanded;
  };
  const Case cases[] = {
      // Nothing to read: settled, the run leaves it.
      {"Compile", true, {"Compile"}},
      // Without the start message's title the run reads its own.
      {"Compile", false, {"Compile", "Compile"}},
      // Not settled (no variables to read it against): the run expands it again and warns.
      {"Compile %target%", true, {"Compile %target%", "Compile %target%"}},
  };
  for (const Case& c : cases) {
    expanded.clear();
    context->Clear();
    action->SetDescription(c.title);
    action->StartAction(context);
    // Stands for the start message, which expands the title before the run does. It accounts for
    // the first entry in each expected list; a second entry comes from DoExecute.
    EXPECT_EQ(action->ExpandStartLogTitle(c.title), c.title);
    EXPECT_TRUE(c.givenToTheRun ? action->DoExecute(c.title) : action->DoExecute());
    action->EndAction(true);
    EXPECT_EQ(expanded, c.expanded) << c.title;
    // One warning is expected for the title that still contains a variable and none for the plain
    // title.
    EXPECT_EQ(context->Messages().size(), c.title.find('%') == std::string::npos ? 0u : 1u) << c.title;
  }
}

// ---- The OnRetry script.

TEST_F(RunCycleTest, OnRetryDecidesEachRetry) {
  Script("OnRetry");
  action->SetMaxRetryAttempts(5);
  action->OnExecute = [](TRunProbeAction&) { return false; };
  std::vector<int> asked;
  context->SetScriptCallback([&](IKWAction& a, const std::string& name, TVariant&) {
    EXPECT_EQ(name, "OnRetry");
    EXPECT_TRUE(Param(a, "OnRetry", "AllowRetry").ToBoolean());
    EXPECT_EQ(Param(a, "OnRetry", "Action").VarType(), varDispatch);
    // CurrentRetry counts from 1 and names the retry being asked about, not the attempt that
    // failed.
    asked.push_back(Param(a, "OnRetry", "CurrentRetry").ToInteger());
    // The first call makes the list one entry long and 1 < 2 allows the retry; the second makes it
    // two and refuses. That gives two questions but only two attempts, and only the granted retry
    // is announced, although five were allowed.
    SetScriptParam(a, "OnRetry", "AllowRetry", TVariant(asked.size() < 2));
    return true;
  });
  EXPECT_FALSE(Run());
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  EXPECT_EQ(action->Attempts, 2);
  EXPECT_EQ(context->Messages(), std::vector<std::string>{"Warning: Retrying action (1 of 5)..."});
}

TEST_F(RunCycleTest, OnRetryRefusingFromTheStartMeansNoRetry) {
  Script("OnRetry");
  action->SetMaxRetryAttempts(2);
  action->OnExecute = [](TRunProbeAction&) { return false; };
  context->SetScriptCallback([](IKWAction& a, const std::string&, TVariant&) {
    SetScriptParam(a, "OnRetry", "AllowRetry", TVariant(false));
    return true;
  });
  EXPECT_FALSE(Run());
  EXPECT_EQ(action->Attempts, 1);
  // The retry message is sent after the script has agreed, so a refusal leaves no trace in the
  // log.
  EXPECT_TRUE(context->Messages().empty());
}

TEST_F(RunCycleTest, BlankOnRetryScriptIsNotRun) {
  // Text made up of blanks and line breaks counts as no script. The script is not executed, and
  // the retry goes ahead as if none had been attached.
  Script("OnRetry", " \r\n\t");
  action->SetMaxRetryAttempts(1);
  action->OnExecute = [](TRunProbeAction&) { return false; };
  EXPECT_FALSE(Run());
  EXPECT_EQ(action->Attempts, 2);
  EXPECT_EQ(context->Count(Call::ExecuteScript), 0);
}

TEST_F(RunCycleTest, OnRetryFailuresEndTheRunAsUnhandled) {
  struct Case {
    const char* name;
    std::function<bool()> script;
    const char* message;
  };
  const Case cases[] = {
      {"raises", []() -> bool { throw Exception("syntax error at line 3"); },
       "Error: Could not execute OnRetry script : syntax error at line 3"},
      {"cannot run", [] { return false; }, "Error: OnRetry script failed to compile."},
  };
  Script("OnRetry");
  action->SetDescription("Deploy");
  action->SetMaxRetryAttempts(2);
  action->OnExecute = [](TRunProbeAction&) { return false; };
  for (const Case& c : cases) {
    context->Clear();
    // The callback refers to the loop variable, which is fine because Run executes the script
    // before it returns.
    context->SetScriptCallback([&](IKWAction&, const std::string&, TVariant&) { return c.script(); });
    EXPECT_FALSE(Run()) << c.name;
    EXPECT_EQ(action->GetActionStatus(), bsError) << c.name;
    // A script that raises and one that cannot be run both stop the run on the first question,
    // with the action named first and the script's trouble second. No retry is announced, although
    // two were allowed.
    EXPECT_EQ(context->Messages(),
              (std::vector<std::string>{"Error: An Unhandled Exception occured in Action : Deploy", c.message}))
        << c.name;
  }
}

// ---- Termination, stop and skipping the pause from another thread.

struct PauseEndCase {
  // One way to cut a pause short, with what the run should then report.
  const char* name;
  std::function<void(TKWAction&)> request;
  bool result;
  TKWActionStatus status;
  std::vector<std::string> messages;
};

// Termination turns the finished attempt into an error. A stop or a skip only ends the waiting, so
// the success already reached is kept.
TEST_F(RunCycleTest, RequestsFromAnotherThreadEndTheLongPause) {
  const PauseEndCase cases[] = {
      {"terminate", [](TKWAction& a) { a.TerminateAction(); }, false, bsError,
       {"Error: Terminating...", "Error: Action Terminated."}},
      {"stop", [](TKWAction& a) { a.StopSignalled(); }, true, bsCompleted, {"Error: Stop signalled."}},
      {"skip", [](TKWAction& a) { a.SkipPause(); }, true, bsCompleted, {}},
  };
  for (const PauseEndCase& c : cases) {
    context->Clear();
    // Five hours: the run ends only when the request ends the pause.
    action->SetPauseInterval(18000000);
    // Declared outside the callback on purpose: the future of std::async waits in its destructor,
    // so a local one would hold up the callback until the request was done.
    std::future<void> requester;
    // The callback runs when the action reports its pause, so a request started here meets an
    // action that is already marked as pausing.
    context->SetOnPausing([&] {
      EXPECT_TRUE(action->GetIsPausingAfterRun());
      EXPECT_TRUE(action->CanSkipPause());
      EXPECT_TRUE(action->GetCanTerminate());
      requester = std::async(std::launch::async, [&] { c.request(*action); });
    });
    EXPECT_EQ(Run(), c.result) << c.name;
    // The request uses the current case and the shared action, so it must be finished before the
    // results are read and the next round begins.
    requester.wait();
    EXPECT_EQ(action->GetActionStatus(), c.status) << c.name;
    EXPECT_EQ(context->Messages(), c.messages) << c.name;
    EXPECT_EQ(context->Count(Call::Continuing), 1) << c.name;
    EXPECT_FALSE(action->GetIsPausingAfterRun());
    EXPECT_FALSE(action->CanSkipPause());
  }
}

// A failing OnStatusMessage script makes the request's own message fail, not the request.
TEST_F(RunCycleTest, TerminationTakesEffectWhenItsMessageFails) {
  // TerminateAction sends a message, which runs this script and raises. The exception reaches the
  // requesting thread, but the five-hour pause must end all the same, so the termination cannot
  // depend on the message getting through.
  Script("OnStatusMessage");
  context->SetScriptCallback([](IKWAction&, const std::string&, TVariant&) -> bool { throw Exception("boom"); });
  action->SetPauseInterval(18000000);
  std::future<void> requester;
  context->SetOnPausing([&] {
    requester = std::async(std::launch::async, [&] {
      EXPECT_THROW(action->TerminateAction(), Exception);
    });
  });
  EXPECT_FALSE(Run());
  requester.get();
  EXPECT_EQ(action->GetActionStatus(), bsError);
}

// A request takes effect while the action's message path is held up (here a slow
// OnStatusMessage script), and its message still comes before the line of its outcome.
TEST_F(RunCycleTest, TerminationTakesEffectWhileAMessageIsHeldUp) {
  Script("OnStatusMessage");
  std::promise<void> inScript;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first{true};
  context->SetScriptCallback([&](IKWAction&, const std::string&, TVariant&) {
    // Only the first message is held up. The termination message runs the script too, and a second
    // set_value on the same promise would throw.
    if (first.exchange(false)) {
      inScript.set_value();
      released.wait();
    }
    return true;
  });
  action->SetPauseInterval(18000000);
  action->OnExecute = [](TRunProbeAction& a) {
    a.SendMessage("working", TStatusTag::Information);
    return true;
  };
  auto runner = std::async(std::launch::async, [&] { return Run(); });
  // Waits until the runner is inside the script, so that the termination really arrives while the
  // message path is blocked.
  inScript.get_future().wait();
  auto requester = std::async(std::launch::async, [&] { action->TerminateAction(); });
  // The watchdog: a request queued behind the script would never set the event.
  EXPECT_TRUE(action->WaitForTermination(10000));
  EXPECT_TRUE(action->Terminated());
  // Has to come before both get calls, since the runner is still held in the script and the
  // requester's own message has to wait behind it.
  release.set_value();
  requester.get();
  EXPECT_FALSE(runner.get());
  // "working" is logged when its script returns, so it precedes the termination message even
  // though the termination took effect earlier. The outcome line follows the request's message.
  EXPECT_EQ(context->Messages(),
            (std::vector<std::string>{"Information: working", "Error: Terminating...", "Error: Action Terminated."}));
}

TEST_F(RunCycleTest, SkipPauseOutsideAPauseDoesNotShortenTheNextOne) {
  // A skip with no pause in progress must not be remembered; otherwise the 50 ms pause of the run
  // below would end at once.
  action->SkipPause();
  action->SetPauseInterval(50);
  auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(Run());
  EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
}

// A request from the command thread ends whatever the action waits on, and no retry follows.
TEST_F(RunCycleTest, RequestsEndWaitsInsideTheRunAndTheRetries) {
  struct Case {
    const char* name;
    bool waitInExecute;  // else the action fails and waits for its first retry
    std::function<void(TKWAction&)> request;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"terminate in execute", true, [](TKWAction& a) { a.TerminateAction(); },
       {"Information: waiting", "Error: Terminating..."}},
      {"terminate in retry wait", false, [](TKWAction& a) { a.TerminateAction(); },
       {"Warning: Retrying action (1 of 3)...", "Error: Terminating..."}},
      {"stop in retry wait", false, [](TKWAction& a) { a.StopSignalled(); },
       {"Warning: Retrying action (1 of 3)...", "Error: Stop signalled."}},
  };
  for (const Case& c : cases) {
    context->Clear();
    action->Attempts = 0;
    action->SetMaxRetryAttempts(3);
    // Five hours between retries, so the retry cases finish only if the request ends the wait.
    action->SetRtryPauseInterval(18000000);
    action->OnExecute = [&c](TRunProbeAction& a) {
      if (!c.waitInExecute) return false;
      a.SendMessage("waiting", TStatusTag::Information);
      // Turns the end of the wait into a failure: true from WaitForTermination means that
      // termination was requested.
      return !a.WaitForTermination(INFINITE);
    };
    auto requester = std::async(std::launch::async, [&] {
      // The first message shows where the run has got to: "waiting" comes from the body, the retry
      // line from the retry loop. Requesting earlier would test the time before execution, where a
      // termination is forgotten.
      EXPECT_TRUE(context->WaitFor(Call::Message));
      c.request(*action);
    });
    EXPECT_FALSE(Run()) << c.name;
    requester.get();
    // A single attempt, with three retries still open, shows that the request also cancels the
    // retries.
    EXPECT_EQ(action->Attempts, 1) << c.name;
    EXPECT_EQ(action->GetActionStatus(), bsError) << c.name;
    EXPECT_EQ(context->Messages(), c.messages) << c.name;
  }
}

// ---- Log to variable.

TEST_F(RunCycleTest, LogToVariableCollectsTheMessagesOfTheRun) {
  action->DefineVariable("Output");
  action->SetLogToVariable("Output");
  action->OnExecute = [](TRunProbeAction& a) {
    a.SendMessage("line one", TStatusTag::Information);
    a.SendMessage("line two", TStatusTag::Warning);
    return true;
  };
  EXPECT_TRUE(Run());
  // Each message adds its text and a CRLF, without its tag.
  EXPECT_EQ(action->Variable("Output"), "line one\r\nline two\r\n");
}

TEST_F(RunCycleTest, LogToVariableOfAnUndefinedVariableDoesNothing) {
  // No variable of this name is defined. The setting is then ignored, and neither the messages nor
  // the result suffer.
  action->SetLogToVariable("Missing");
  action->OnExecute = [](TRunProbeAction& a) {
    a.SendMessage("line", TStatusTag::Information);
    return true;
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(context->Messages(), std::vector<std::string>{"Information: line"});
}

TEST_F(RunCycleTest, LogToVariableFailureFailsTheRun) {
  action->DefineVariable("Broken");
  action->SetLogToVariable("Broken");
  // The body succeeds, but the buffer cannot be stored in this variable, and that failure alone
  // turns the result into an error.
  EXPECT_FALSE(Run());
  EXPECT_EQ(action->GetActionStatus(), bsError);
  EXPECT_EQ(context->Messages(),
            std::vector<std::string>{"Error: Log to Variable failed : variable store is read-only"});
}

TEST_F(RunCycleTest, SuppressedMessagesReachNeitherTheLogNorTheVariable) {
  action->DefineVariable("Output");
  action->SetLogToVariable("Output");
  // Suppression acts on the output only. The error sent below is still counted, while the log and
  // the variable stay empty.
  action->SetSuppressStatusMessages(true);
  action->OnExecute = [](TRunProbeAction& a) {
    a.SendMessage("hidden", TStatusTag::Error);
    return true;
  };
  EXPECT_TRUE(Run());
  EXPECT_TRUE(context->Transcript().empty());
  EXPECT_EQ(action->Variable("Output"), "");
  EXPECT_EQ(action->GetErrorCount(), 1);
}

// ---- The OnStatusMessage script.

TEST_F(RunCycleTest, OnStatusMessageRewritesMessagesAndIsNotReentered) {
  Script("OnStatusMessage");
  action->DefineVariable("Output");
  action->SetLogToVariable("Output");
  context->SetScriptCallback([&](IKWAction& a, const std::string& name, TVariant&) {
    EXPECT_EQ(name, "OnStatusMessage");
    // The parameter holds a dispatch wrapper; ObjectFromVar leads back to the native message, so
    // the changes below alter the very object the action goes on to log.
    auto object = CoreScriptingService()->ObjectFromVar(Param(a, "OnStatusMessage", "StatusMessage"));
    auto message = std::dynamic_pointer_cast<TActionStatusMessageScriptImpl>(object);
    EXPECT_TRUE(message);
    // Ends the callback before a null message is used; the expectation above has already recorded
    // the failure.
    if (!message) return false;
    // A message sent by the script itself is logged as it is.
    a.SendMessage("seen: " + message->GetMessageText(), TStatusTag::Debug);
    message->SetMessageText("[build] " + message->GetMessageText());
    message->SetStatusTag(TStatusTag::Warning);
    return true;
  });
  action->OnExecute = [](TRunProbeAction& a) {
    a.SendMessage("compiling", TStatusTag::Information);
    return true;
  };
  EXPECT_TRUE(Run());
  // The callback sends a message itself, yet the script is executed once only: its own message
  // bypasses the script. That message comes first in the log, because the outer one is logged
  // after the script returns, and it is not added to the variable.
  EXPECT_EQ(context->Count(Call::ExecuteScript), 1);
  EXPECT_EQ(context->Messages(), (std::vector<std::string>{"Debug: seen: compiling", "Warning: [build] compiling"}));
  EXPECT_EQ(action->Variable("Output"), "[build] compiling\r\n");
}

TEST_F(RunCycleTest, OnStatusMessageFailureReachesTheSender) {
  Script("OnStatusMessage");
  context->SetScriptCallback([](IKWAction&, const std::string&, TVariant&) -> bool { throw Exception("boom"); });
  // The context is attached but nothing executes yet, so the exception goes straight to the caller
  // of SendMessage and its text can be checked.
  action->StartAction(context);
  try {
    action->SendMessage("hello", TStatusTag::Information);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Could not execute OnStatusMessage script : boom");
  }
  context->SetScriptCallback([](IKWAction&, const std::string&, TVariant&) { return false; });
  try {
    action->SendMessage("hello", TStatusTag::Information);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "OnStatusMessage script failed to compile.");
  }
  // During a run the handler's own messages fail too; the run still ends in error.
  action->OnExecute = [](TRunProbeAction& a) {
    a.SendMessage("working", TStatusTag::Information);
    return true;
  };
  // The script still answers false. The message in the body therefore raises, and so does the
  // attempt to log that failure, but DoExecute must return false and not let the exception out.
  EXPECT_FALSE(action->DoExecute());
  EXPECT_EQ(action->GetActionStatus(), bsError);
  action->EndAction(false);
}

TEST_F(RunCycleTest, MessagesWithoutContextOrDuringDestructionAreDropped) {
  // Without a context the message is dropped before the error accounting, so not even the count
  // changes.
  action->SendMessage("before the run", TStatusTag::Error);
  EXPECT_EQ(action->GetErrorCount(), 0);
  EXPECT_TRUE(context->Transcript().empty());
}

// One or two arguments are accepted. A missing tag, or an ordinal outside the known tags such as
// 42, gives Information, while no arguments or three are ignored without an exception.
TEST_F(RunCycleTest, MessagesFromScriptsTakeTextAndTagOrdinal) {
  struct Case {
    std::vector<TVariant> arguments;
    std::vector<std::string> logged;
  };
  const Case cases[] = {
      {{TVariant("plain")}, {"Information: plain"}},
      {{TVariant("bad"), TVariant(int32_t(3))}, {"Error: bad"}},
      {{TVariant("odd"), TVariant(int32_t(42))}, {"Information: odd"}},
      {{}, {}},
      {{TVariant("a"), TVariant(int32_t(1)), TVariant("extra")}, {}},
  };
  action->StartAction(context);
  for (const Case& c : cases) {
    context->Clear();
    action->SendMessageFromScript(c.arguments);
    EXPECT_EQ(context->Messages(), c.logged);
  }
}

// ---- Groups, progress, metrics and titles.

TEST_F(RunCycleTest, GroupsCloseWithTheHighestTagTheyReceived) {
  action->StartAction(context);
  action->StartMessageGroup("Outer", gtMessages, TStatusTag::Information);
  action->StartMessageGroup("Inner", gtConsole, TStatusTag::Warning);
  action->SendMessage("broken", TStatusTag::Error);
  action->SendMessage("fine", TStatusTag::Success);
  EXPECT_TRUE(action->IsInMessageGroup());
  action->EndMessageGroup();                        // Error: the highest it received
  action->StartMessageGroup("Second", gtOther, TStatusTag::Information);
  action->EndMessageGroup(TStatusTag::Success);     // the caller's tag wins
  action->EndMessageGroup();                        // raised to Error by the inner group
  EXPECT_FALSE(action->IsInMessageGroup());
  action->EndMessageGroup();                        // outside any group: nothing
  EXPECT_EQ(context->Transcript(),
            (std::vector<std::string>{"StartGroup Outer Information", "StartGroup Inner Warning", "Error: broken",
                                      "Success: fine", "EndGroup Error", "StartGroup Second Information",
                                      "EndGroup Success", "EndGroup Error"}));
}

TEST_F(RunCycleTest, GroupsOfASuppressedActionAreNotOpened) {
  action->SetSuppressStatusMessages(true);
  action->StartAction(context);
  // The group is never opened, so the matching end finds nothing to close and writes nothing, even
  // with a tag of its own.
  action->StartMessageGroup("Quiet", gtMessages, TStatusTag::Information);
  action->EndMessageGroup(TStatusTag::Error);
  EXPECT_FALSE(action->IsInMessageGroup());
  EXPECT_TRUE(context->Transcript().empty());
}

TEST_F(RunCycleTest, ProgressIsSentUnclampedAndRememberedClamped) {
  action->StartAction(context);
  action->SendProgress("", 150);
  action->SendProgress("", 100);   // equals the remembered 100: dropped
  // A progress value equal to the remembered one still goes out when it carries a text.
  action->SendProgress("linking", 100);
  // Sent as -5 but remembered as 0, just as 150 was remembered as 100; the next line relies on
  // that.
  action->SendProgress("", -5);
  action->SendProgress("", 0);     // equals the remembered 0: dropped
  action->SendProgress("", 42);
  action->SendMetricInt("Build", "Warnings", 3, true);
  action->SendMetricString("Build", "Compiler", "gcc", false);
  action->SetLogTitle("Nightly");
  EXPECT_EQ(context->Transcript(),
            (std::vector<std::string>{"Progress 150 ", "Progress 100 linking", "Progress -5 ", "Progress 42 ",
                                      "MetricInt Build/Warnings=3", "MetricString Build/Compiler=gcc",
                                      "SetLogTitle Nightly"}));
  // A new build status forgets the last progress, so the same value goes out again.
  action->ResetBuildStatus();
  context->Clear();
  action->SendProgress("", 42);
  EXPECT_EQ(context->Count(Call::Progress), 1);
  // A console host shows no progress at all.
  TKWAction::SetConsoleHost(true);
  action->SendProgress("copying", 50);
  // The console setting is static and applies to every action, so it is switched back before other
  // tests run.
  TKWAction::SetConsoleHost(false);
  EXPECT_EQ(context->Count(Call::Progress), 1);
}

// ---- The properties log.

TEST_F(RunCycleTest, PropertiesLogIsSortedCutToOneLineAndHidesSecrets) {
  action->SetLogActionProperties(true);
  action->SetExpandActionLogTitle(false);
  // Too long and broken over two lines on purpose. CR and LF each become a blank, and the value is
  // cut after 50 characters with three dots added: "Line one", two blanks and 40 characters of the
  // second line up to "p".
  action->SetDescription("Line one\r\nline two of a description that runs on past fifty characters");
  action->StartAction(context);
  action->DoExecute();
  auto transcript = context->Transcript();
  // Guarantees a line between the start and the end of the group, so the iterator arithmetic below
  // stays in range.
  ASSERT_GE(transcript.size(), 3u);
  EXPECT_EQ(transcript.front(), "StartGroup Action Properties Information");
  EXPECT_EQ(transcript.back(), "EndGroup Information");
  // The transcript does not show the group's type, so it is read from the raw record.
  EXPECT_EQ(context->Records(Call::StartGroup)[0].groupType, gtActionProperties);
  std::vector<std::string> lines(transcript.begin() + 1, transcript.end() - 1);
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    ASSERT_EQ(line.rfind("Information: ", 0), 0u) << line;
    // "Information: " is 13 characters long, so the property name runs from there up to " = ".
    names.push_back(line.substr(13, line.find(" = ") - 13));
  }
  // Names are compared with CompareText, not as plain strings, so the check uses the same order as
  // the log.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; }));
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Information: Description = Line one  line two of a description that runs on p..."));
  EXPECT_TRUE(has("Information: Server = build01"));
  EXPECT_TRUE(has("Information: ServerPassword = *****"));
  // These properties must not appear in the log at all, unlike the password, which is listed with
  // its value masked.
  for (const char* hidden : {"ActionTextColor", "NodeCollapsed", "ActionTypeID", "ErrorCount"}) {
    EXPECT_EQ(std::find(names.begin(), names.end(), hidden), names.end()) << hidden;
  }
  action->EndAction(true);
}

// ---- Where the run goes next.

// A flow-control action whose answers a test chooses.
class TFlowProbeAction : public TRunProbeAction {
 public:
  // Used when the action asks about itself, before any child has run; Before and After can be
  // changed between calls.
  TKWNextAction Before = naFirstChild;
  TKWNextAction After = naDelegateToParent;

 protected:
  // The hook through which an action steers the flow: the state tells whether its children are
  // still to run or have run.
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override {
    answer = state == nsBeforeChildren ? Before : After;
  }
};

// Holds a small tree and a shared pointer to each of its nodes, so that they live for the whole
// test. The members are created before the constructor body, which can then link them.
class NextActionTest : public ::testing::Test {
 protected:
  NextActionTest() {
    // root: A (A1, A2 disabled, A3), B comment, C
    for (const auto& child : {a1, a2, a3}) child->SetParent(a);
    // The order of the SetParent calls is the order of the siblings: A, B, C under the root.
    a->SetParent(root);
    b->SetParent(root);
    c->SetParent(root);
    a2->SetEnabled(false);
    b->Type = atCommentAction;
  }
  static std::shared_ptr<TRunProbeAction> Make() { return std::make_shared<TRunProbeAction>(); }

  std::shared_ptr<TRunProbeAction> root = Make();
  std::shared_ptr<TFlowProbeAction> a = std::make_shared<TFlowProbeAction>();
  std::shared_ptr<TRunProbeAction> a1 = Make(), a2 = Make(), a3 = Make(), b = Make(), c = Make();
};

TEST_F(NextActionTest, ChildrenRunInOrderSkippingDisabledOnesThenControlGoesBack) {
  // The argument says where control comes from: the action itself means its children have not
  // started, and a child means that child has just finished.
  EXPECT_EQ(a->GetNextAction(a), a1);
  EXPECT_EQ(a->GetNextAction(a1), a3);
  // After the last child the parent decides: its next runnable child after A is C (B is a comment).
  EXPECT_EQ(a->GetNextAction(a3), c);
  // C is the last child and the root has no parent to pass the choice to, so the run ends.
  EXPECT_EQ(root->GetNextAction(c), nullptr);
  EXPECT_EQ(a->GetNextAction(b), nullptr);  // neither itself nor a child
  EXPECT_THROW(a->GetNextAction(nullptr), EAssertionFailed);
}

TEST_F(NextActionTest, FlowControlAnswersAreCarriedOut) {
  struct Case {
    TKWNextAction before;
    std::shared_ptr<IKWAction> expected;
  };
  // naNone ends the run, naSelf repeats the action, naDelegateToParent moves on to C without
  // entering the children, and naFirstChild enters A1.
  const Case cases[] = {{naNone, nullptr}, {naSelf, a}, {naDelegateToParent, c}, {naFirstChild, a1}};
  for (const Case& k : cases) {
    a->Before = k.before;
    EXPECT_EQ(a->GetNextAction(a), k.expected) << int(k.before);
  }
  // A finished or failed action hands the choice to its parent.
  a->Before = naSelf;
  // The status takes precedence over the chosen answer: Before still says naSelf, but the failed
  // action is not repeated and C follows.
  a->SetActionStatus(bsError);
  EXPECT_EQ(a->GetNextAction(a), c);
}

TEST_F(NextActionTest, ParentNextSiblingSkipsCommentsAndDisabledSiblings) {
  // A3 is the last child of A, so A answers for A3: its parent's choice after A, which is C.
  auto inner = std::make_shared<TFlowProbeAction>();
  inner->SetParent(a3);
  // The answer skips the rest of the parent's children and continues after the parent. A3 has no
  // later sibling, so the question moves up one more level.
  inner->Before = naParentNextSibling;
  EXPECT_EQ(inner->GetNextAction(inner), c);
  auto nested = std::make_shared<TFlowProbeAction>();
  nested->SetParent(a1);
  nested->Before = naParentNextSibling;
  EXPECT_EQ(nested->GetNextAction(nested), a3);  // A2 is disabled
  auto top = std::make_shared<TFlowProbeAction>();
  top->SetParent(root);
  top->Before = naParentNextSibling;
  // The root has no siblings, so nothing follows.
  EXPECT_EQ(top->GetNextAction(top), nullptr);  // its parent is the root
}

TEST_F(NextActionTest, TheContextVariantLendsItsContextForTheCall) {
  auto context = std::make_shared<TFakeActionContext>();
  EXPECT_EQ(a->GetNextAction(context, a), a1);
  // The context is held only while the call lasts; the action had none before and has none
  // afterwards.
  EXPECT_EQ(a->GetActionContext(), nullptr);
}

}  // namespace
}  // namespace quillon
