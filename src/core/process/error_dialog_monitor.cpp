/*
 * Polls a process for a dialog that has stopped it. Each check first compares processor times and
 * I/O counters with those of the check before, and looks through the windows only when nothing
 * moved. A dialog found on one idle check is noted and dealt with on a later one: its text is
 * kept, then come a close request, a quit request and termination, each tried only if the one
 * before left the dialog up. State, text and the terminated flag are shared with callers under
 * fieldLock_.
 */
#include "core/process/error_dialog_monitor.h"

#include <chrono>
#include <thread>

namespace quillon {

namespace {

constexpr uint32_t kDialogStyles = 0x80000282u;  // pop-up, system-modal, modal frame, set-foreground
constexpr uint32_t kDialogExStyles = 0x9u;       // dialog modal frame, topmost

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Folds 64 bits into 32 by XOR, so both halves count: 0x0000000100000003 gives 3 ^ 1 = 2.
uint32_t Halves(uint64_t value) { return static_cast<uint32_t>(value) ^ static_cast<uint32_t>(value >> 32); }

}  // namespace

TKWDialogMonitor::TKWDialogMonitor(uint32_t processId, std::unique_ptr<IProcessInspector> process,
                                   TDialogMonitorTimings timings)
    : processId_(processId), process_(std::move(process)), timings_(timings), terminated_(process_ == nullptr) {}

bool TKWDialogMonitor::GetRunning() {
  std::lock_guard<std::mutex> lock(fieldLock_);
  return !terminated_;
}

TKWDialogState TKWDialogMonitor::GetDialogState() {
  std::lock_guard<std::mutex> lock(fieldLock_);
  return dialogState_;
}

std::string TKWDialogMonitor::GetDialogText() {
  std::lock_guard<std::mutex> lock(fieldLock_);
  return dialogText_;
}

bool TKWDialogMonitor::CheckProcess() {
  if (process_ == nullptr || !process_->IsActive()) {
    std::lock_guard<std::mutex> lock(fieldLock_);
    terminated_ = true;
    return false;
  }
  if (IsIdle()) {
    const TWindowHandle dialog = FindDialog();
    if (dialog == 0) {
      wasShowingDialog_ = false;
    } else if (!wasShowingDialog_) {
      // Seen once: act only when the next check, a whole interval later, still sees it.
      wasShowingDialog_ = true;
    } else {
      CloseDialog(dialog);
    }
  }
  return true;
}

// Both measures are stored even when the first already shows activity, so the next check compares
// with fresh numbers. The stored values start at 0, so a process that has already used time
// normally counts as busy on its first check. A query that fails leaves its measure out and does
// not count as activity.
bool TKWDialogMonitor::IsIdle() {
  bool busy = false;
  uint64_t kernelTime = 0;
  uint64_t userTime = 0;
  if (process_->GetTimes(kernelTime, userTime)) {
    const uint32_t runtime = Halves(kernelTime) ^ Halves(userTime);
    busy = runtime != lastRuntime_;
    lastRuntime_ = runtime;
  }
  uint64_t reads = 0;
  uint64_t writes = 0;
  uint64_t others = 0;
  if (process_->GetIoCounts(reads, writes, others)) {
    // The low and high halves are folded separately, then packed together: reads 5, writes 3 and
    // others 1 give a low half of 5 ^ 3 ^ 1 = 7.
    const uint64_t low = static_cast<uint32_t>(reads) ^ static_cast<uint32_t>(writes) ^ static_cast<uint32_t>(others);
    const uint64_t high = (reads >> 32) ^ (writes >> 32) ^ (others >> 32);
    const uint64_t counters = (high << 32) | low;
    busy = busy || counters != lastCounters_;
    lastCounters_ = counters;
  }
  return !busy && !process_->AnyThreadIoPending();
}

bool TKWDialogMonitor::LooksLikeDialog(TWindowHandle window) {
  const TWindowFacts facts = process_->DescribeWindow(window);
  if (!facts.Visible || !facts.Enabled) return false;
  // One match is enough, and a single bit of either style mask counts as a match. Hidden or
  // disabled windows were ruled out above.
  return facts.ClassName == "#32770" || (facts.Style & kDialogStyles) != 0 ||
         (facts.ExStyle & kDialogExStyles) != 0 || facts.DialogProc > 1;
}

TWindowHandle TKWDialogMonitor::FindDialog() {
  for (TWindowHandle window : process_->TopLevelWindows()) {
    if (LooksLikeDialog(window)) return window;
  }
  return 0;
}

void TKWDialogMonitor::CloseDialog(TWindowHandle window) {
  std::string text;
  for (const std::string& line : process_->WindowTexts(window)) {
    if (line.empty()) continue;
    if (!text.empty()) text += '\n';
    text += line;
  }
  // Readers wait while the dialog is being dealt with, so they never see a half-done state.
  std::lock_guard<std::mutex> lock(fieldLock_);
  dialogText_ = std::move(text);
  dialogState_ = TKWDialogState::dsDialogClosed;
  process_->PostClose(window);
  SleepMs(timings_.CloseWaitMs);
  // The dialog counts as gone once the window is no longer visible and enabled with a dialog's
  // marks. With the default timings the lock is held for about two seconds when both requests
  // fail.
  if (!LooksLikeDialog(window)) return;
  process_->PostQuit(window);
  SleepMs(timings_.CloseWaitMs);
  if (!LooksLikeDialog(window)) return;
  dialogState_ = TKWDialogState::dsDialogKilled;
  process_->Terminate(kDialogKilledExitCode);
}

std::shared_ptr<IKWDialogMonitor> CreateDialogMonitor(uint32_t processId, std::shared_ptr<IDialogInspector> inspector,
                                                      TDialogMonitorTimings timings) {
  if (inspector == nullptr) inspector = DefaultDialogInspector();
  auto monitor = std::make_shared<TKWDialogMonitor>(processId, inspector->OpenProcess(processId), timings);
  if (monitor->GetRunning()) {
    // The lambda's shared pointer keeps the monitor valid for the detached thread, even after the
    // caller drops its own.
    std::thread([monitor] {
      while (monitor->CheckProcess()) SleepMs(monitor->CheckIntervalMs());
    }).detach();
  }
  return monitor;
}

}  // namespace quillon
