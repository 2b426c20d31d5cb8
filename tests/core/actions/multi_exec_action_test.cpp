#include "core/actions/multi_exec_action.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>

#include "core/actions/fake_action_context.h"
#include "core/actions/test_exec_action.h"
#include "core/ioc/core_ioc.h"
#include "core/process/process.h"
#include "core/scripting/core_scripting_service.h"
#include "core/utils/system_utils.h"

namespace quillon {
namespace {

using testing::TempFolder;
using testing::TTestExecAction;
using testing::WriteScript;

std::atomic<uint32_t> gNow{0};
uint32_t FakeTick() { return gNow.load(); }

class MultiExecActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    process_impl::RegisterTypes();
    RegisterCoreScriptingService();
    action_ = std::make_shared<TTestExecAction>();
    action_->Loaded();
    action_->SetTickSource(&FakeTick);
    action_->StartAction(context_);
  }
  void TearDown() override {
    action_->EndAction(true);
    TCoreIoC::ReleaseSingletons();
  }

  TempFolder folder_;
  std::shared_ptr<TFakeActionContext> context_ = std::make_shared<TFakeActionContext>();
  std::shared_ptr<TTestExecAction> action_;
};

struct TimeoutCase {
  const char* name;
  bool enabled;
  uint32_t minutes;
  uint32_t start;
  uint32_t spentMs;
  uint32_t expected;  // the process's time-out, 0 = none
};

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
  const uint32_t lowest = machine & (~machine + 1);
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
  EXPECT_EQ(action_->Failures, std::vector<int32_t>{1001});
}

TEST_F(MultiExecActionTest, AProcessLeftRunningAtItsTimeoutReportsTheTimeout) {
  action_->Executable = WriteScript(folder_, "slow.sh", "sleep 1");
  action_->SetCaptureOutput(false);
  action_->SetEnableTimeout(true);
  action_->SetTimeoutLength(1);
  action_->SetTerminateOnTimeout(false);
  gNow = 1000;
  action_->SetTickSource(+[]() -> uint32_t { return gNow.fetch_add(59800); });
  EXPECT_FALSE(action_->Run());
  EXPECT_TRUE(action_->GetTimedOut());
  EXPECT_TRUE(action_->Logged("Execution timed out after 1 minutes."));
}

TEST_F(MultiExecActionTest, AUserNameThatCannotBeExpandedStopsTheActionBeforeTheProcessStarts) {
  action_->Executable = WriteScript(folder_, "never.sh", "exit 0");
  action_->SetImpersonateUser(true);
  action_->SetImpersonateUserName("%QUILLON_NO_SUCH_VARIABLE%");
  EXPECT_FALSE(action_->Run());
  const auto errors = action_->Texts(TStatusTag::Error);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front().rfind("Could not expand variables in the impersonation username: ", 0), 0u) << errors.front();
  EXPECT_EQ(action_->Failures, std::vector<int32_t>{-998});
}

}  // namespace
}  // namespace quillon
