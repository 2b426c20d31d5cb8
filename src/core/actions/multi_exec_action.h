// The base of every action that starts an external process: a time-out counted from the start
// of the action's execution, priority and processor affinity, running as another user, the
// error-dialog monitor, a configured process, and the judgement of how the process ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/actions/base_action.h"
#include "core/base/reflection/enum_info.h"
#include "core/process/process_interfaces.h"

namespace quillon {

class TStringList;

// Stored in project files by these names, so the ordinals keep the process layer's order.
class TKWMultiExecAction : public TKWAction {
  QUILLON_ACTION(TKWMultiExecAction, TKWAction)

 public:
  // Milliseconds of a monotonic clock that may wrap; tests put a clock of their own in.
  using TTickSource = uint32_t (*)();

  TKWMultiExecAction();

  void Loaded() override;
  bool GetTimedOut() override { return timedOut_.load(); }
  bool GetCanTimeout() override { return true; }
  bool CanImpersonateUser() override { return true; }
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;

  // A process set up from the properties; raises when the user name or password cannot be
  // expanded. The time-out left is what remains of TimeoutLength since Execute started.
  std::shared_ptr<IProcess> NewActionProcess();
  // Whether the process ended by itself in time (a dialog the monitor closed counts as clean);
  // message explains any other ending and is empty otherwise.
  bool CheckProcessCleanExit(IProcess& process, std::string& message);
  // The same, logging a non-empty message as Error.
  bool CheckProcessCleanExit(IProcess& process);

  bool GetEnableTimeout() const { return enableTimeout_; }
  void SetEnableTimeout(bool value) { enableTimeout_ = value; }
  uint32_t GetTimeoutLength() const { return timeoutLength_; }
  void SetTimeoutLength(uint32_t minutes) { timeoutLength_ = minutes; }
  bool GetTerminateOnTimeout() const { return terminateOnTimeout_; }
  void SetTerminateOnTimeout(bool value) { terminateOnTimeout_ = value; }
  TKWExecuteThreadPriority GetProcessPriority() const { return processPriority_; }
  void SetProcessPriority(TKWExecuteThreadPriority value) { processPriority_ = value; }
  uint32_t GetProcessorAffinity() const { return processorAffinity_; }
  // Kept as read while loading; otherwise limited to the processors the machine has.
  void SetProcessorAffinity(uint32_t mask);
  bool GetImpersonateUser() const { return impersonateUser_; }
  void SetImpersonateUser(bool value) { impersonateUser_ = value; }
  std::string GetImpersonateUserName() const { return impersonateUserName_; }
  void SetImpersonateUserName(const std::string& value) { impersonateUserName_ = value; }
  bool GetImpersonateUseNetCredOnly() const { return impersonateUseNetCredOnly_; }
  void SetImpersonateUseNetCredOnly(bool value) { impersonateUseNetCredOnly_ = value; }
  bool GetExpandImpersonationToken() const { return expandImpersonationToken_; }
  void SetExpandImpersonationToken(bool value) { expandImpersonationToken_ = value; }
  bool GetUseErrorDialogMonitor() const { return useErrorDialogMonitor_; }
  void SetUseErrorDialogMonitor(bool value) { useErrorDialogMonitor_ = value; }
  bool IsLoading() const { return loading_; }

  void SetTickSource(TTickSource source) { tickSource_ = source; }

 protected:
  // Starts the clock of the time-out and clears the time-out flag; action types call it first.
  bool Execute() override;
  void SetTimedOutFlag(bool value) { timedOut_ = value; }
  uint32_t CurrentTick() const { return tickSource_(); }
  // The user name as the process gets it; raises with the username text when it cannot be expanded.
  std::string ExpandedImpersonateUserName();

 private:
  bool enableTimeout_ = false;
  uint32_t timeoutLength_ = 2;
  bool terminateOnTimeout_ = false;
  TKWExecuteThreadPriority processPriority_ = TKWExecuteThreadPriority::tpNormal;
  uint32_t processorAffinity_ = 0;
  bool impersonateUser_ = false;
  std::string impersonateUserName_;
  bool impersonateUseNetCredOnly_ = false;
  bool expandImpersonationToken_ = false;
  bool useErrorDialogMonitor_ = false;

  TTickSource tickSource_;
  uint32_t startTick_ = 0;
  // Read by the run engine's thread while the action runs.
  std::atomic<bool> timedOut_{false};
  bool loading_ = true;
};

}  // namespace quillon
