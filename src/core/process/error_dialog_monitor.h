// Watches one child process from a thread of its own for a modal error dialog that would keep
// it waiting forever: once the process is idle and shows a dialog on two checks in a row, the
// dialog's text is kept, the dialog closed and, when it will not close, the process ended.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "platform/dialog_inspector.h"

namespace quillon {

enum class TKWDialogState { dsNoDialog, dsDialogClosed, dsDialogKilled };

// The exit code of a process the monitor had to end.
inline constexpr uint32_t kDialogKilledExitCode = 995;

class IKWDialogMonitor : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8763885F-60A8-4A41-B9E5-F5D2F8C2C7D1}";
  virtual bool GetRunning() = 0;
  virtual TKWDialogState GetDialogState() = 0;
  virtual std::string GetDialogText() = 0;
};

class IKWDialogMonitorPrivate : public virtual IInterface {
 public:
  // One check; false once the process has ended.
  virtual bool CheckProcess() = 0;
};

struct TDialogMonitorTimings {
  uint32_t CheckIntervalMs = 5000;  // between two checks
  uint32_t CloseWaitMs = 1000;      // after asking the dialog to close, before looking again
};

class TKWDialogMonitor final : public IKWDialogMonitor, public IKWDialogMonitorPrivate {
 public:
  // Without a process (it could not be opened) the monitor is terminated from the start.
  TKWDialogMonitor(uint32_t processId, std::unique_ptr<IProcessInspector> process,
                   TDialogMonitorTimings timings);

  bool GetRunning() override;
  TKWDialogState GetDialogState() override;
  std::string GetDialogText() override;
  bool CheckProcess() override;

  uint32_t ProcessId() const noexcept { return processId_; }
  uint32_t CheckIntervalMs() const noexcept { return timings_.CheckIntervalMs; }

 private:
  bool IsIdle();
  // The first top-level window of the process that looks like a dialog, or 0.
  TWindowHandle FindDialog();
  bool LooksLikeDialog(TWindowHandle window);
  void CloseDialog(TWindowHandle window);

  std::mutex fieldLock_;
  const uint32_t processId_;
  const std::unique_ptr<IProcessInspector> process_;  // used by the monitor's thread only
  const TDialogMonitorTimings timings_;
  bool terminated_;
  TKWDialogState dialogState_ = TKWDialogState::dsNoDialog;
  std::string dialogText_;
  uint32_t lastRuntime_ = 0;
  uint64_t lastCounters_ = 0;
  bool wasShowingDialog_ = false;
};

// Opens the process through the inspector (the system's when none is given) and, when that
// works, starts the monitor's thread, which keeps the monitor alive until the process ends.
std::shared_ptr<IKWDialogMonitor> CreateDialogMonitor(uint32_t processId,
                                                      std::shared_ptr<IDialogInspector> inspector = nullptr,
                                                      TDialogMonitorTimings timings = {});

}  // namespace quillon
