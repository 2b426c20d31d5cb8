// Output monitors seen through the action's message pipeline and run cycle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/base_action.h"
#include "core/actions/output_monitor.h"
#include "fake_action_context.h"
#include "run_probe_action.h"

namespace quillon {
namespace {

using Call = TFakeActionContext::Call;

// Runs a probe action against a context that records what it is sent. The pause between retries is
// set to zero in the constructor, so tests with retries do not wait.
class MonitoredActionTest : public ::testing::Test {
 protected:
  std::shared_ptr<TKWActionOutputMonitor> Monitor(const std::string& match, TMonitorBehaviour behaviour,
                                                  TMonitorMatchMode mode = mmString) {
    auto monitor = std::make_shared<TKWActionOutputMonitor>();
    monitor->SetMatchString(match);
    monitor->SetBehaviour(behaviour);
    monitor->SetMatchMode(mode);
    // Monitors take effect in the order they are added, which matters to tests with more than one.
    // The monitor is fully configured before the action gets it.
    action->AddOutputMonitor(monitor);
    return monitor;
  }
  MonitoredActionTest() { action->SetRtryPauseInterval(0); }
  // One complete run cycle: the context is attached first, and EndAction is told the result of the
  // execution.
  bool Run() {
    action->StartAction(context);
    bool result = action->DoExecute();
    action->EndAction(result);
    return result;
  }

  std::shared_ptr<TFakeActionContext> context = std::make_shared<TFakeActionContext>();
  std::shared_ptr<TRunProbeAction> action = std::make_shared<TRunProbeAction>();
};

// Each monitor starts a message from Information: the tag is the one the last monitor leaves.
TEST_F(MonitoredActionTest, TheLastMonitorDecidesTheTag) {
  Monitor("fail", mbFailIfFound);
  Monitor("^ok", mbSucceedIfFound, mmRegex);
  action->StartAction(context);
  action->StartMessageGroup("Output", gtConsole, TStatusTag::Information);
  // Traced: the first monitor finds "fail" and marks an error, then the second matches "^ok" and
  // leaves Success. For the next message only the first monitor matches, and the second leaves
  // Information. Success is the highest tag the group received, so it closes with Success.
  action->SendMessage("ok, nothing to fail", TStatusTag::Information);
  action->SendMessage("fail", TStatusTag::Error);
  action->EndMessageGroup();
  EXPECT_EQ(context->Transcript(),
            (std::vector<std::string>{"StartGroup Output Information", "Success: ok, nothing to fail",
                                      "Information: fail", "EndGroup Success"}));
  // Error accounting looks at the sender's tag, before the monitors.
  EXPECT_EQ(action->GetErrorCount(), 1);
}

TEST_F(MonitoredActionTest, AnyMonitorMaySuppressAMessage) {
  Monitor("noise", mbSuppress);
  Monitor("fail", mbFailIfFound);
  action->StartAction(context);
  // The first monitor suppresses this text although the second also matches it. The next message
  // matches only the second and is logged as an error.
  action->SendMessage("noise from fail", TStatusTag::Information);
  action->SendMessage("fail", TStatusTag::Information);
  EXPECT_EQ(context->Messages(), std::vector<std::string>{"Error: fail"});
}

TEST_F(MonitoredActionTest, SuppressedLinesStayOutOfTheLogToVariableBuffer) {
  // Matching works line by line: of a message with three lines the two containing "keep" survive,
  // joined again by CRLF. A message with no surviving line is neither logged nor added to the
  // variable.
  Monitor("keep", mbSuppressNonMatching);
  action->DefineVariable("Output");
  action->SetLogToVariable("Output");
  action->OnExecute = [](TRunProbeAction& a) {
    a.SendMessage("keep one\r\ndrop two\r\nkeep three", TStatusTag::Information);
    a.SendMessage("drop all", TStatusTag::Information);
    return true;
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(context->Messages(), std::vector<std::string>{"Information: keep one\r\nkeep three"});
  // Each message put into the buffer is followed by a CRLF, hence the break at the end that the
  // logged message lacks.
  EXPECT_EQ(action->Variable("Output"), "keep one\r\nkeep three\r\n");
}

TEST_F(MonitoredActionTest, MonitorsJudgeEachAttemptAfreshAcrossRetries) {
  Monitor("error", mbFailIfFound);
  action->SetMaxRetryAttempts(1);
  // The body returns true on both attempts. Attempt 1 fails only because the monitor found
  // "error", matched without regard to case, in "ERROR: disk full". Attempt 2 sends nothing, so
  // the earlier match must not count against it and the run completes.
  action->OnExecute = [](TRunProbeAction& a) {
    if (a.Attempts == 1) a.SendMessage("ERROR: disk full", TStatusTag::Information);
    return true;
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(action->Attempts, 2);
  EXPECT_EQ(action->GetActionStatus(), bsCompleted);
  EXPECT_EQ(context->Messages(),
            (std::vector<std::string>{"Error: ERROR: disk full",
                                      "Error: Output Monitor : Failing because \"error\" found.",
                                      // the monitor starts every message from Information
                                      "Information: Retrying action (1 of 1)..."}));
}

TEST_F(MonitoredActionTest, SuspendedMonitoringLetsMessagesPass) {
  Monitor("secret", mbSuppress);
  action->StartAction(context);
  // While monitoring is suspended a message keeps the sender's tag, here Warning, and is not
  // suppressed. After ResumeMonitoring the same pattern drops the message again.
  action->SuspendMonitoring();
  action->SendMessage("secret but suspended", TStatusTag::Warning);
  action->ResumeMonitoring();
  action->SendMessage("secret again", TStatusTag::Warning);
  EXPECT_EQ(context->Messages(), std::vector<std::string>{"Warning: secret but suspended"});
}

// The monitor terminates the action from inside its own message pipeline: the pipeline's lock
// is re-entrant and the terminate event ends the action's wait at once.
TEST_F(MonitoredActionTest, TerminatingMonitorEndsTheWaitingAction) {
  Monitor("fatal", mbTerminateIfFound);
  action->SetCanTerminate(true);
  action->OnExecute = [](TRunProbeAction& a) {
    a.SendMessage("fatal: compiler crashed", TStatusTag::Information);
    // WaitForTermination returns true once termination is requested, so the body answers false.
    // With an infinite wait, a termination that did not signal the event would hang the test.
    return !a.WaitForTermination(INFINITE);
  };
  EXPECT_FALSE(Run());
  EXPECT_EQ(action->GetActionStatus(), bsError);
  EXPECT_EQ(context->Messages(),
            (std::vector<std::string>{"Error: fatal: compiler crashed", "Error: Terminating...",
                                      "Error: Ouptut Monitor : Terminated because \"fatal\" found."}));
}

}  // namespace
}  // namespace quillon
