// Close Process over child processes of the test: the close and quit requests as signals, the
// time-out that kills, an id that is no number and a process that has ended.
#include "plugins/file/system/close_process_action.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/base/fake_wait_clock.h"
#include "platform/child_process.h"
#include "plugins/file/file_action_fixture.h"

namespace quillon::filetest {
namespace {

class CloseProcessTest : public FileActionTest {
 protected:
  void TearDown() override {
    // The child loops until it is killed, so one that a failed test left running has to be ended
    // here.
    if (child_ && !child_->HasExited()) child_->KillTree();
    FileActionTest::TearDown();
  }
  // A shell child that runs body after announcing it is ready.
  void StartChild(const std::string& traps) {
    const std::string ready = folder_.Path() + "/ready";
    TSpawnOptions options;
    options.Program = "/bin/sh";
    // The order matters: the traps are set first and the ready file is created after them, so a
    // signal sent once the file exists meets the trap. The sleeps are short because sh runs a trap
    // only after its current command has finished.
    options.Arguments = {"sh", "-c", traps + "; : > '" + ready + "'; while :; do sleep 0.05; done"};
    child_ = TChildProcess::Spawn(options).Child;
    ASSERT_TRUE(child_);
    // Waits up to about four seconds, 400 turns of 10 ms, and stops as soon as the file appears.
    for (int i = 0; i < 400 && !std::filesystem::exists(ready); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(ready));
  }
  std::shared_ptr<TKWCloseProcessAction> Close(const std::string& id) {
    auto action = Make<TKWCloseProcessAction>();
    action->ProcessID = id;
    // The fake clock records the waits the action asks for, so a time-out can be tested by its
    // slices.
    action->SetWaitClock(clock_);
    return action;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(folder_.Path() + "/" + name);
    std::string text;
    std::getline(in, text);
    return text;
  }

  std::shared_ptr<TChildProcess> child_;
  std::shared_ptr<TFakeWaitClock> clock_ = std::make_shared<TFakeWaitClock>();
};

TEST_F(CloseProcessTest, TheCloseRequestReachesTheProcessAsTerm) {
  // The trap leaves a trace in a file and exits; without the exit the loop would carry on after
  // the signal.
  StartChild("trap 'echo TERM > \"" + folder_.Path() + "/signal\"; exit 0' TERM");
  auto action = Close(std::to_string(child_->Pid()));
  action->SendWMClose = true;
  EXPECT_TRUE(Run(*action)) << Log();
  // Waits for the child to end before reading, because the trap writes the file on the child's own
  // time.
  ASSERT_EQ(child_->Exited().WaitFor(10000), wrSignaled);
  EXPECT_EQ(Read("signal"), "TERM");
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Sending main window a WM_CLOSE message")) << Log();
  EXPECT_TRUE(HasMessage(TStatusTag::Success, "Success")) << Log();
  EXPECT_EQ(action->GetFormattedDescription(), "Close Process [ PID:" + std::to_string(child_->Pid()) + " ]");
}

TEST_F(CloseProcessTest, ATimeOutOfNoSecondsKillsAProcessStillRunningAfterOnePoll) {
  // Ignoring INT lets the child outlive the quit request, so only the time-out can end it.
  StartChild("trap '' INT");
  auto action = Close(std::to_string(child_->Pid()));
  action->Timeout = true;
  action->TimeoutLimit = 0;
  EXPECT_TRUE(Run(*action)) << Log();
  ASSERT_EQ(child_->Exited().WaitFor(10000), wrSignaled);
  // 137, the usual 128 plus the signal number, here 9 for KILL.
  EXPECT_EQ(child_->ExitCode(), 128 + 9);
  // One slice of 100 ms: even a limit of zero polls once before killing.
  EXPECT_EQ(clock_->SliceMilliseconds(), std::vector<int64_t>{100});
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Sending main window a WM_QUIT message")) << Log();
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Timed out waiting for process to close. Terminating process."))
      << Log();
}

// The typed text appears in the error, while the number falls back to the invalid marker, which
// the description prints as 99999999. The description says Quit because SendWMClose was not set.
TEST_F(CloseProcessTest, AnIdThatIsNoNumberFails) {
  auto action = Close("abc");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Invalid Process ID : abc")) << Log();
  EXPECT_EQ(action->GetProcessIDInt(), TKWCloseProcessAction::kInvalidProcessID);
  EXPECT_EQ(action->GetFormattedDescription(), "Quit Process [ PID:99999999 ]");
}

TEST_F(CloseProcessTest, AProcessThatHasEndedHasNoWindow) {
  TSpawnOptions options;
  options.Program = "/bin/true";
  options.Arguments = {"true"};
  auto ended = TChildProcess::Spawn(options).Child;
  ASSERT_TRUE(ended);
  // The process must be gone before the action looks for it; otherwise the id could still belong
  // to a running one.
  ASSERT_EQ(ended->Exited().WaitFor(10000), wrSignaled);
  auto action = Close(std::to_string(ended->Pid()));
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "A window handle for the desired process ID could not be found.")) << Log();
}

}  // namespace
}  // namespace quillon::filetest
