// Mutex/Lock File: a container whose children run while this run holds an exclusive lock on a
// file or a machine-wide named lock, waited for (up to a time-out in minutes) before they run.
// The lock is given up when the run leaves the container, when the action's project run
// completes, on a runtime reset or destruction, or at once when no child can run.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/event.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

class IWaitClock;
class TMutexNotifier;
struct TMutexHold;

QUILLON_ENUM(TKWMutexMode, mmFileLock, mmGlobalMutex)

class IKWMutexNotifierReg : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8ED041BC-D5C4-496B-AA4B-67C877A8BA07}";
  virtual void RegisterForNotify() = 0;
  virtual void UnregisterForNotify() = 0;
};

class TKWMutexAction : public TKWAction, public IKWTimeoutAction, public IKWActionNeedsRuntimeReset {
  QUILLON_ACTION(TKWMutexAction, TKWAction)

 public:
  // How often a taken lock is tried again.
  static constexpr int kRetryMilliseconds = 50;

  TKWMutexAction();
  ~TKWMutexAction() override;

  static std::string GetActionName() { return "Mutex/Lock File Action"; }
  static std::string GetActionKeywords() { return "critical section"; }

  TKWMutexMode Mode = mmFileLock;
  std::string FileName;
  std::string MutexName;
  bool CreateNewFile = true;
  bool DeleteOnUnlock = false;
  bool CreateNewMutex = true;
  uint32_t TimeoutLength = 0;  // minutes
  bool EnableTimeout = false;

  std::string GetFormattedDescription() override;
  std::string GetQuickHelpFilename() override { return "Plugins\\Mutex.html"; }
  int32_t GetHelpTopicID() override { return 1565; }
  bool GetTimedOut() override;
  bool GetCanTimeout() override { return true; }
  bool GetEnableTimeout() override { return EnableTimeout; }
  void SetEnableTimeout(bool value) override { EnableTimeout = value; }
  int32_t GetTimeoutLength() override { return static_cast<int32_t>(TimeoutLength); }
  void SetTimeoutLength(int32_t value) override { TimeoutLength = static_cast<uint32_t>(value); }
  void StopSignalled() override;
  void Reset() override { Release(); }

  // Gives the lock up; nothing when none is held. Safe on any thread and any number of times:
  // of two releases at once, one frees the lock.
  void Release();
  bool Holding() const { return held_.load() != nullptr; }
  // The clock the waits read and sleep on; the steady clock unless a test sets another.
  void SetWaitClock(std::shared_ptr<IWaitClock> clock);
  // The machine-wide lock's full name for an expanded mutex name.
  static std::string FullMutexName(const std::string& name) { return "Global\\" + name; }

 protected:
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;
  void WakeForRequest() override { wake_.SetEvent(); }

 private:
  void Acquire();
  void AcquireFile(const std::string& path);
  void AcquireMutex();
  void Hold(std::unique_ptr<TMutexHold> hold);
  // True when a stop or terminate request has come.
  bool StopRequested() const;
  // One pause between attempts, ended early by a request.
  void Pause(int64_t milliseconds);
  int64_t ElapsedMilliseconds();

  std::shared_ptr<IWaitClock> clock_;
  std::chrono::steady_clock::time_point started_{};
  // Exchanged, so that a release on the publishing thread and one on the run's thread free
  // the lock once.
  std::atomic<TMutexHold*> held_{nullptr};
  std::atomic<bool> stopRequested_{false};
  TEvent wake_{true, false};
  std::shared_ptr<TMutexNotifier> notifier_;
};

}  // namespace quillon
