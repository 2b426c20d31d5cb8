/*
 * Tests how an action that runs a program sets up its process, limits its time and explains how it
 * ended. Some tests run real shell scripts, while others inspect a new process or pass a fake one
 * to the exit check. A replaceable tick source drives the time-out arithmetic, so no test has to
 * wait for minutes. The last tests check the published properties and the captions and help shown
 * for them.
 */
#include "core/actions/multi_exec_action.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <sstream>
#include <string>

#include "core/actions/test_exec_action.h"
#include "core/process/fake_process.h"
#include "core/base/reflection/property_info.h"
#include "core/process/error_dialog_monitor.h"
#include "core/process/process.h"
#include "core/utils/encodings.h"
#include "core/utils/system_utils.h"

namespace quillon {
namespace {

using testing::TFakeProcess;
using testing::TTestExecAction;
using testing::WriteScript;

// The tick source is a plain function without captures, so the time it reports has to live in a
// global. The value carries over from test to test, and those that depend on it store their own
// first.
std::atomic<uint32_t> gNow{0};
uint32_t FakeTick() { return gNow.load(); }

// A monitor that has already finished, with a fixed dialog state and text, so the exit check can
// be tried without a real dialog.
class TFakeDialogMonitor final : public IKWDialogMonitor {
 public:
  TFakeDialogMonitor(TKWDialogState state, std::string text) : state_(state), text_(std::move(text)) {}
  bool GetRunning() override { return false; }
  TKWDialogState GetDialogState() override { return state_; }
  std::string GetDialogText() override { return text_; }

 private:
  TKWDialogState state_;
  std::string text_;
};

class MultiExecActionTest : public testing::ExecActionTest {
 protected:
  void NewAction() override {
    ExecActionTest::NewAction();
    // Ends the loading state, in which the affinity setter does not yet limit its value.
    action_->Loaded();
    action_->SetTickSource(&FakeTick);
  }
};

struct TimeoutCase {
  const char* name;
  bool enabled;
  uint32_t minutes;
  uint32_t start;
  uint32_t spentMs;
  uint32_t expected;  // the process's time-out, 0 = none
};

// The process gets minutes * 60000 minus the time since StartClock. One minute with 20000 ms spent
// leaves 40000. Since 0 stands for no limit, a used-up time must give 1 instead, or the process
// could run forever.
TEST_F(MultiExecActionTest, TheProcessGetsWhatIsLeftOfTheTimeoutSinceTheStart) {
  const TimeoutCase cases[] = {
      {"nothing spent", true, 2, 5000, 0, 120000},
      {"20 s of own work", true, 1, 5000, 20000, 40000},
      {"more than the limit spent", true, 1, 5000, 70000, 1},
      {"exactly the limit spent", true, 1, 5000, 60000, 1},
      {"the tick counter wraps", true, 1, 0xFFFFF000u, 0x2000, 60000 - 0x2000},
      {"zero minutes means none", true, 0, 5000, 0, 0},
      {"not enabled", false, 2, 5000, 0, 0},
  };
  for (const TimeoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    action_->SetEnableTimeout(c.enabled);
    action_->SetTimeoutLength(c.minutes);
    action_->SetTerminateOnTimeout(true);
    gNow = c.start;
    action_->StartClock();
    // Unsigned addition may wrap: 0xFFFFF000 + 0x2000 gives 0x1000. The difference is still
    // 0x2000, or 8192 ms, which leaves 51808 of the minute.
    gNow = c.start + c.spentMs;
    auto process = action_->NewActionProcess();
    EXPECT_EQ(process->GetTimeout(), c.expected);
    if (c.expected != 0) {
      EXPECT_TRUE(process->GetTerminateOnTimeout());
    }
  }
}

TEST_F(MultiExecActionTest, AffinityIsLimitedToTheMachineOnlyAfterLoading) {
  const auto machine = static_cast<uint32_t>(TSystemUtils::GetSystemProcessorAffinity());
  // Made directly, because the fixture's action has already been loaded. While loading, the full
  // mask is kept as given; afterwards the same call is cut to the processors of this machine, so
  // with a machine mask of 0xF it would read back as 0xF.
  auto loading = std::make_shared<TTestExecAction>();
  EXPECT_TRUE(loading->IsLoading());
  loading->SetProcessorAffinity(0xFFFFFFFFu);
  EXPECT_EQ(loading->GetProcessorAffinity(), 0xFFFFFFFFu);
  loading->Loaded();
  EXPECT_FALSE(loading->IsLoading());
  loading->SetProcessorAffinity(0xFFFFFFFFu);
  EXPECT_EQ(loading->GetProcessorAffinity(), machine);
}

TEST_F(MultiExecActionTest, PriorityAndAffinityAreVisibleToTheSystemTools) {
  const auto machine = static_cast<uint32_t>(TSystemUtils::GetSystemProcessorAffinity());
  ASSERT_NE(machine, 0u);
  // Keeps only the lowest set bit, for example 0b0100 from 0b1100. This picks a processor that is
  // really available, which the check for zero above makes possible.
  const uint32_t lowest = machine & (~machine + 1);
  // The script reports on its own shell process: first its nice value, which is 19 for tpIdle,
  // then its affinity mask. The mask is printed in hexadecimal, hence the formatting below.
  action_->Executable = WriteScript(folder_, "probe.sh", "ps -o ni= -p $$\ntaskset -p $$");
  action_->SetProcessPriority(TKWExecuteThreadPriority::tpIdle);
  action_->SetProcessorAffinity(lowest);
  ASSERT_TRUE(action_->Run());
  const std::string output = action_->Joined(TStatusTag::Information);
  std::ostringstream mask;
  mask << std::hex << lowest;
  EXPECT_NE(output.find("19\r\n"), std::string::npos) << output;
  EXPECT_NE(output.find("current affinity mask: " + mask.str()), std::string::npos) << output;
}

TEST_F(MultiExecActionTest, AKilledProcessAtItsTimeoutReportsTermination) {
  action_->Executable = WriteScript(folder_, "slow.sh", "sleep 30");
  action_->SetEnableTimeout(true);
  action_->SetTimeoutLength(1);
  action_->SetTerminateOnTimeout(true);
  gNow = 1000;
  // The clock starts inside Run; a tick source that jumps makes nearly the whole minute spent.
  action_->SetTickSource(+[]() -> uint32_t { return gNow.fetch_add(59800); });
  EXPECT_FALSE(action_->Run());
  EXPECT_EQ(action_->Texts(TStatusTag::Error), std::vector<std::string>{"Process was terminated."});
  // The recorded failure is the exit code of a killed process, the same 1001 that the exit check
  // below recognises.
  EXPECT_EQ(action_->Failures, std::vector<int32_t>{1001});
}

TEST_F(MultiExecActionTest, AProcessLeftRunningAtItsTimeoutReportsTheTimeout) {
  // One second outlasts the 200 ms that are left, yet the script soon ends by itself, since here
  // nothing kills it.
  action_->Executable = WriteScript(folder_, "slow.sh", "sleep 1");
  action_->SetCaptureOutput(false);
  action_->SetEnableTimeout(true);
  action_->SetTimeoutLength(1);
  action_->SetTerminateOnTimeout(false);
  gNow = 1000;
  action_->SetTickSource(+[]() -> uint32_t { return gNow.fetch_add(59800); });
  EXPECT_FALSE(action_->Run());
  EXPECT_TRUE(action_->GetTimedOut());
  // The message names the configured limit, not the time really waited.
  EXPECT_TRUE(action_->Logged("Execution timed out after 1 minutes."));
}

TEST_F(MultiExecActionTest, AUserNameThatCannotBeExpandedStopsTheActionBeforeTheProcessStarts) {
  // This script would succeed if it ran, so the failure can only come from the user name.
  action_->Executable = WriteScript(folder_, "never.sh", "exit 0");
  action_->SetImpersonateUser(true);
  action_->SetImpersonateUserName("%QUILLON_NO_SUCH_VARIABLE%");
  EXPECT_FALSE(action_->Run());
  const auto errors = action_->Texts(TStatusTag::Error);
  ASSERT_FALSE(errors.empty());
  // A search that may match only at position 0 tests for a prefix; the rest of the message is left
  // open.
  EXPECT_EQ(errors.front().rfind("Could not expand variables in the impersonation username: ", 0), 0u) << errors.front();
  EXPECT_EQ(action_->Failures, std::vector<int32_t>{-998});
}

struct CleanExitCase {
  const char* name;
  uint32_t exitCode;
  bool processTimedOut;
  bool enableTimeout;
  bool useMonitor;
  TKWDialogState dialog;
  const char* dialogText;
  bool result;
  std::string message;
};

// An ending counts as unclean when the process was killed, ran out of a time the action had set,
// or had to be ended because of a dialog. A closed dialog is explained but still clean, and an
// ordinary failing exit code is not judged here.
TEST_F(MultiExecActionTest, TheCleanExitCheckExplainsEveryUncleanEnding) {
  using enum TKWDialogState;
  const std::string textIntro = "\r\nThe following text was read from the dialog (may be incomplete):\r\n";
  // The killed case also has its time-out flag set, so it shows that termination is reported ahead
  // of the time-out. The 2 minutes in the next message are the default length, as no case sets
  // one.
  const CleanExitCase cases[] = {
      {"ended by itself", 0, false, true, true, dsNoDialog, "", true, ""},
      {"a failing exit code is still clean", 7, false, true, false, dsNoDialog, "", true, ""},
      {"killed", 1001, true, true, true, dsNoDialog, "", false, "Process was terminated."},
      {"left running at the time-out", 259, true, true, false, dsNoDialog, "", false,
       "Execution timed out after 2 minutes."},
      {"a time-out the action did not ask for", 0, true, false, false, dsNoDialog, "", true, ""},
      {"a dialog closed", 0, false, false, true, dsDialogClosed, "", true,
       "Process displayed a modal dialog, which was then closed."},
      {"a dialog closed with its text", 0, false, false, true, dsDialogClosed, "Save changes?", true,
       "Process displayed a modal dialog, which was then closed." + textIntro + "Save changes?"},
      {"a dialog that would not close", 995, false, false, true, dsDialogKilled, "Fatal", false,
       "Process displayed a modal dialog, and was terminated." + textIntro + "Fatal"},
      {"the monitor not asked for", 0, false, false, false, dsDialogKilled, "Fatal", true, ""},
  };
  for (const CleanExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeProcess process;
    process.LastReturn = c.exitCode;
    process.TimedOut = c.processTimedOut;
    process.Monitor = std::make_shared<TFakeDialogMonitor>(c.dialog, c.dialogText);
    action_->SetEnableTimeout(c.enableTimeout);
    action_->SetUseErrorDialogMonitor(c.useMonitor);
    action_->StartClock();
    // Old text must not survive: clean endings without a dialog have to leave the message empty.
    std::string message = "stale";
    EXPECT_EQ(action_->CheckProcessCleanExit(process, message), c.result);
    EXPECT_EQ(message, c.message);
    // The flag must be set for the time-out message and for no other. One action serves the whole
    // table, so the case after the time-out also shows that the flag is cleared again.
    EXPECT_EQ(action_->GetTimedOut(), c.message.rfind("Execution timed out", 0) == 0);
  }
  // The logging form sends the explanation as an error.
  TFakeProcess killed;
  killed.LastReturn = 1001;
  EXPECT_FALSE(action_->CheckProcessCleanExit(killed));
  // A single entry also proves that the form with a message parameter logged nothing during the
  // loop.
  EXPECT_EQ(action_->Texts(TStatusTag::Error), std::vector<std::string>{"Process was terminated."});
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

struct PublishedCase {
  const char* name;
  const char* typeName;
  // Empty when the property declares no default, as for the strings and the list; Boolean and
  // enumeration defaults are given as their ordinal number.
  std::optional<int64_t> defaultValue;
};

TEST_F(MultiExecActionTest, TheProcessPropertiesArePublishedWithTheirTypesAndDefaults) {
  const PublishedCase cases[] = {
      {"EnableTimeout", "Boolean", 0},
      {"TimeoutLength", "Cardinal", 2},
      {"TerminateOnTimeout", "Boolean", 0},
      {"ProcessPriority", "TKWExecuteThreadPriority", 0},
      {"ProcessorAffinity", "Cardinal", 0},
      {"ImpersonateUser", "Boolean", 0},
      {"ImpersonateToken", "string", std::nullopt},
      {"ImpersonateUserName", "string", std::nullopt},
      {"ImpersonateUseNetCredOnly", "Boolean", 0},
      {"ExpandImpersonationToken", "Boolean", 0},
      {"UseErrorDialogMonitor", "Boolean", 0},
      {"ExtraCmdLineParamsAtStart", "string", std::nullopt},
      {"ExtraCmdLineParamsAtEnd", "string", std::nullopt},
      {"LogProcessParameters", "Boolean", 1},
      {"EnvironmentVariables", "TStrings", std::nullopt},
  };
  for (const PublishedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TPropertyInfo* property = action_->ClassType().FindProperty(c.name);
    // Stops here if the property is missing, as the checks below use the pointer.
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(property->IsPublished());
    EXPECT_EQ(property->TypeName(), c.typeName);
    EXPECT_EQ(property->Default(), c.defaultValue);
  }
  // The password never reaches a project file in the clear.
  EXPECT_TRUE(action_->ClassType().FindProperty("ImpersonateToken")->SerializeEncrypted().has_value());
  const TPropertyInfo* environment = action_->ClassType().FindProperty("EnvironmentVariables");
  // An empty list is not written to the project; the first entry makes the property stored.
  EXPECT_FALSE(environment->IsStored(*action_));
  action_->GetEnvironmentVariables()->Add("A=1");
  EXPECT_TRUE(environment->IsStored(*action_));
}

TEST_F(MultiExecActionTest, EditorCaptionsAndHelpFollowTheBaseActionsOwn) {
  TStringList aliases;
  action_->GetPropertyAlias(aliases);
  const int timeout = aliases.IndexOf("[Timeout]");
  const int process = aliases.IndexOf("[Process]");
  const int tool = aliases.IndexOf("[MSBuild]");
  // Headings in square brackets divide the captions, and their positions must rise from Behaviour
  // through Timeout and Process to the tool's own section. A new heading between them is fine as
  // long as this order holds.
  ASSERT_GT(timeout, aliases.IndexOf("[Behaviour]"));
  EXPECT_LT(timeout, process);
  EXPECT_LT(process, tool);
  EXPECT_EQ(aliases[aliases.Count() - 1], "WorkingDirectory=Working Directory");
  EXPECT_GE(aliases.IndexOf("ProcessorAffinity=Processor Affinity"), 0);

  TStringList help;
  action_->GetPropertyHelp(help);
  // Entries have the form name=text, and IndexOfName looks only at the part before the equals
  // sign. The inherited Description must still be there, and the entries for the process must keep
  // their order.
  EXPECT_GE(help.IndexOfName("Description"), 0);
  EXPECT_LT(help.IndexOfName("EnableTimeout"), help.IndexOfName("ExtraCmdLineParamsAtStart"));
  EXPECT_EQ(help[help.Count() - 1],
            "LogProcessParameters=Allows you to disable logging the process parameters in the action output.");
}

}  // namespace
}  // namespace quillon
