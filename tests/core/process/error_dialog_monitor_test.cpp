/*
 * Checks the monitor that closes error dialogs of a process that has stopped working. The test
 * writes to one FakeProcessState, and FakeProcess answers the monitor's questions from it and
 * records there what the monitor does. Most tests call CheckProcess() by hand: the first check
 * takes the activity readings, the second finds them unchanged and sees the dialog, the third
 * acts. One test lets the monitor's own thread do this, which is why the shared state has a mutex.
 */
#include "core/process/error_dialog_monitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <functional>

namespace quillon {
namespace {

using namespace std::chrono_literals;

// A scripted process with windows; the test changes it between checks.
struct FakeProcessState {
  // Guards the fields below once a monitor thread reads them; the fake's methods take it, and a
  // test takes it when it writes while the thread runs.
  std::mutex mutex;
  bool active = true;
  uint64_t userTime = 7;
  uint64_t reads = 0;
  bool ioPending = false;
  std::vector<TWindowHandle> windows;
  std::map<TWindowHandle, TWindowFacts> facts;
  std::vector<std::string> texts;
  // When false, the request is still recorded but the window stays visible, which pushes the
  // monitor on to its next, harsher step.
  bool closeWorks = true;
  bool quitWorks = true;
  std::vector<std::string> calls;
  // Stays -1 until Terminate() is called.
  int terminatedWith = -1;
};

class FakeProcess final : public IProcessInspector {
  // Runs f on the state under the lock and returns a copy of its result, so no reference to
  // guarded data gets out.
  template <class F>
  auto With(F f) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return f(*state_);
  }

 public:
  explicit FakeProcess(std::shared_ptr<FakeProcessState> state) : state_(std::move(state)) {}
  bool IsActive() override { return With([](FakeProcessState& s) { return s.active; }); }
  bool GetTimes(uint64_t& kernelTime, uint64_t& userTime) override {
    auto lock = Lock();
    // Constant, so that among the times only userTime can make the process look busy.
    kernelTime = 3;
    userTime = state_->userTime;
    return true;
  }
  bool GetIoCounts(uint64_t& reads, uint64_t& writes, uint64_t& others) override {
    auto lock = Lock();
    reads = state_->reads;
    writes = others = 0;
    return true;
  }
  bool AnyThreadIoPending() override { return With([](FakeProcessState& s) { return s.ioPending; }); }
  std::vector<TWindowHandle> TopLevelWindows() override {
    return With([](FakeProcessState& s) { return s.windows; });
  }
  TWindowFacts DescribeWindow(TWindowHandle window) override {
    // The lookup adds an entry with default facts for a window the test has not described.
    return With([window](FakeProcessState& s) { return s.facts[window]; });
  }
  std::vector<std::string> WindowTexts(TWindowHandle) override {
    return With([](FakeProcessState& s) { return s.texts; });
  }
  void PostClose(TWindowHandle window) override { Hide(window, "close", &FakeProcessState::closeWorks); }
  void PostQuit(TWindowHandle window) override { Hide(window, "quit", &FakeProcessState::quitWorks); }
  void Terminate(uint32_t exitCode) override {
    auto lock = Lock();
    state_->calls.push_back("terminate");
    state_->terminatedWith = static_cast<int>(exitCode);
    // Makes the following IsActive() report the end, as a real process would after being
    // terminated.
    state_->active = false;
  }

 private:
  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(state_->mutex); }
  // Shared by close and quit. The member pointer selects which of the two switches decides whether
  // the window disappears; the call is recorded either way.
  void Hide(TWindowHandle window, const char* call, bool FakeProcessState::*works) {
    auto lock = Lock();
    state_->calls.push_back(call);
    if (state_.get()->*works) state_->facts[window].Visible = false;
  }
  std::shared_ptr<FakeProcessState> state_;
};

class FakeInspector final : public IDialogInspector {
 public:
  explicit FakeInspector(std::shared_ptr<FakeProcessState> state) : state_(std::move(state)) {}
  std::unique_ptr<IProcessInspector> OpenProcess(uint32_t processId) override {
    // Process id 0 plays the process that cannot be opened.
    if (processId == 0) return nullptr;
    return std::make_unique<FakeProcess>(state_);
  }

 private:
  std::shared_ptr<FakeProcessState> state_;
};

TWindowFacts DialogFacts() {
  TWindowFacts facts;
  facts.Visible = facts.Enabled = true;
  facts.ClassName = "#32770";
  return facts;
}

class DialogMonitorTest : public ::testing::Test {
 protected:
  DialogMonitorTest() : state_(std::make_shared<FakeProcessState>()) {}

  // Window 10 is a plain main window that must not be taken for a dialog; window 20 is the dialog.
  // The empty text in the middle checks that blank texts are left out of the reported dialog text.
  void ShowDialog() {
    state_->windows = {10, 20};
    state_->facts[10] = TWindowFacts{true, true, "Main", 0, 0, 0};
    state_->facts[20] = DialogFacts();
    state_->texts = {"Application Error", "", "The program stopped."};
  }
  // The fake shares state_ with the test, so changes made between two checks are seen by the next
  // one.
  std::unique_ptr<TKWDialogMonitor> Monitor() {
    return std::make_unique<TKWDialogMonitor>(42, std::make_unique<FakeProcess>(state_), TDialogMonitorTimings{0, 0});
  }

  std::shared_ptr<FakeProcessState> state_;
};

TEST_F(DialogMonitorTest, AnIdleProcessHasItsDialogClosedOnTheSecondCheckThatSeesIt) {
  ShowDialog();
  auto monitor = Monitor();
  EXPECT_TRUE(monitor->CheckProcess());  // first fingerprints: counts as busy
  EXPECT_TRUE(monitor->CheckProcess());  // idle, dialog seen once
  EXPECT_EQ(monitor->GetDialogState(), TKWDialogState::dsNoDialog);
  EXPECT_TRUE(state_->calls.empty());
  EXPECT_TRUE(monitor->CheckProcess());  // seen again: closed
  EXPECT_EQ(monitor->GetDialogState(), TKWDialogState::dsDialogClosed);
  EXPECT_EQ(monitor->GetDialogText(), "Application Error\nThe program stopped.");
  EXPECT_EQ(state_->calls, (std::vector<std::string>{"close"}));
  // Closing the dialog does not end the watch: the process is still active.
  EXPECT_TRUE(monitor->GetRunning());
}

TEST_F(DialogMonitorTest, ABusyProcessIsLeftAlone) {
  ShowDialog();
  auto monitor = Monitor();
  // Each kind of activity alone keeps the process from counting as idle.
  const std::function<void()> activities[] = {
      [&] { state_->userTime += 1; },
      [&] { state_->reads += 1; },
      [&] { state_->ioPending = true; },
  };
  // Four checks are one more than an idle process needs to lose its dialog. Each activity happens
  // before its check, and the next kind starts with the following check, so no idle check slips in
  // between.
  for (const auto& activity : activities) {
    for (int check = 0; check < 4; ++check) {
      activity();
      EXPECT_TRUE(monitor->CheckProcess());
    }
    state_->ioPending = false;
  }
  EXPECT_EQ(monitor->GetDialogState(), TKWDialogState::dsNoDialog);
  EXPECT_TRUE(state_->calls.empty());
}

TEST_F(DialogMonitorTest, ADialogThatIgnoresCloseAndQuitEndsTheProcessWith995) {
  ShowDialog();
  state_->closeWorks = state_->quitWorks = false;
  auto monitor = Monitor();
  // The third check goes through all three steps at once: close, then quit, then terminate, moving
  // on because the window is still visible after each request.
  for (int check = 0; check < 3; ++check) EXPECT_TRUE(monitor->CheckProcess());
  EXPECT_EQ(monitor->GetDialogState(), TKWDialogState::dsDialogKilled);
  EXPECT_EQ(state_->calls, (std::vector<std::string>{"close", "quit", "terminate"}));
  EXPECT_EQ(state_->terminatedWith, 995);
  EXPECT_FALSE(monitor->CheckProcess());  // the next check sees the end
  EXPECT_FALSE(monitor->GetRunning());
}

TEST_F(DialogMonitorTest, QuitIsTriedWhenCloseDoesNotWork) {
  ShowDialog();
  state_->closeWorks = false;
  auto monitor = Monitor();
  for (int check = 0; check < 3; ++check) monitor->CheckProcess();
  EXPECT_EQ(monitor->GetDialogState(), TKWDialogState::dsDialogClosed);
  // Quit hides the window, so terminate is not reached.
  EXPECT_EQ(state_->calls, (std::vector<std::string>{"close", "quit"}));
}

TEST_F(DialogMonitorTest, TheDialogMustBeSeenOnTwoChecksInARow) {
  ShowDialog();
  auto monitor = Monitor();
  monitor->CheckProcess();
  monitor->CheckProcess();            // seen
  // A check without the dialog starts the count again. Otherwise two sightings with a gap would be
  // enough to close it.
  state_->facts[20].Visible = false;  // gone for one check
  monitor->CheckProcess();
  state_->facts[20].Visible = true;
  monitor->CheckProcess();  // seen once more: still only once in a row
  EXPECT_TRUE(state_->calls.empty());
  monitor->CheckProcess();
  EXPECT_EQ(state_->calls, (std::vector<std::string>{"close"}));
}

TEST_F(DialogMonitorTest, WhatLooksLikeADialog) {
  struct Case {
    TWindowFacts facts;
    bool dialog;
  };
  // The rows up to the false ones each carry a single mark that is enough by itself. The first
  // false row has bits set in both style words, but none of the bits the rows above it use; the
  // last two show that a dialog class does not count when the window is hidden or disabled.
  const Case cases[] = {
      {TWindowFacts{true, true, "#32770", 0, 0, 0}, true},
      {TWindowFacts{true, true, "Frame", 0x80000000u, 0, 0}, true},  // pop-up
      {TWindowFacts{true, true, "Frame", 0x00000002u, 0, 0}, true},  // system-modal
      {TWindowFacts{true, true, "Frame", 0x00000080u, 0, 0}, true},  // modal frame
      {TWindowFacts{true, true, "Frame", 0x00000200u, 0, 0}, true},  // set-foreground
      {TWindowFacts{true, true, "Frame", 0, 0x1u, 0}, true},         // dialog modal frame
      {TWindowFacts{true, true, "Frame", 0, 0x8u, 0}, true},         // topmost
      {TWindowFacts{true, true, "Frame", 0, 0, 2}, true},            // a dialog procedure
      {TWindowFacts{true, true, "Frame", 0x00CF0000u, 0x100u, 1}, false},
      {TWindowFacts{false, true, "#32770", 0, 0, 0}, false},  // hidden
      {TWindowFacts{true, false, "#32770", 0, 0, 0}, false},  // disabled
  };
  for (const Case& c : cases) {
    // Each case gets its own state and monitor, so sightings and readings do not carry over.
    auto state = std::make_shared<FakeProcessState>();
    state->windows = {5};
    state->facts[5] = c.facts;
    TKWDialogMonitor monitor(1, std::make_unique<FakeProcess>(state), TDialogMonitorTimings{0, 0});
    for (int check = 0; check < 3; ++check) monitor.CheckProcess();
    EXPECT_EQ(monitor.GetDialogState() != TKWDialogState::dsNoDialog, c.dialog)
        << c.facts.ClassName << " style " << c.facts.Style << " ex " << c.facts.ExStyle;
  }
}

TEST_F(DialogMonitorTest, AnEndedProcessEndsTheChecks) {
  auto monitor = Monitor();
  EXPECT_TRUE(monitor->CheckProcess());
  state_->active = false;
  EXPECT_FALSE(monitor->CheckProcess());
  EXPECT_FALSE(monitor->GetRunning());
}

TEST_F(DialogMonitorTest, AProcessThatCannotBeOpenedGivesAStoppedMonitor) {
  // Even when the process cannot be opened the caller gets a monitor object, already stopped, and
  // can query it without a null check.
  auto monitor = CreateDialogMonitor(0, std::make_shared<FakeInspector>(state_));
  EXPECT_FALSE(monitor->GetRunning());
  EXPECT_EQ(monitor->GetDialogState(), TKWDialogState::dsNoDialog);
}

TEST_F(DialogMonitorTest, TheThreadWatchesUntilTheProcessEnds) {
  ShowDialog();
  auto monitor = CreateDialogMonitor(42, std::make_shared<FakeInspector>(state_), TDialogMonitorTimings{2, 1});
  // One limit for both waiting loops, so a thread that never reacts fails the test instead of
  // hanging it.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (monitor->GetDialogState() == TKWDialogState::dsNoDialog && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(monitor->GetDialogState(), TKWDialogState::dsDialogClosed);
  {
    // The monitor thread is running and reads this flag, so the write needs the lock.
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->active = false;
  }
  while (monitor->GetRunning() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(monitor->GetRunning());
}

TEST(DefaultDialogInspectorTest, SeesTheProcessButNoWindows) {
  // The test's own process id is sure to belong to a live process that may be inspected.
  auto process = DefaultDialogInspector()->OpenProcess(static_cast<uint32_t>(::getpid()));
  ASSERT_NE(process, nullptr);
  EXPECT_TRUE(process->IsActive());
  uint64_t kernelTime = 0, userTime = 0;
  EXPECT_TRUE(process->GetTimes(kernelTime, userTime));
  // The default inspector reports no windows, so a monitor built on it finds no dialog to close.
  EXPECT_TRUE(process->TopLevelWindows().empty());
  EXPECT_EQ(DefaultDialogInspector()->OpenProcess(0), nullptr);
}

}  // namespace
}  // namespace quillon
