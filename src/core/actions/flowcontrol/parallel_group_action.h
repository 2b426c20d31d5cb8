// "ASync Action Group": runs each enabled child at the same time as a branch of its own on a
// branch thread, optionally only so many at once and with a pause between starts, waits for
// all of them and combines their results. Switched off, or while the stepper steps into
// actions, the children run one after the other like an ordinary group's.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/actions/flowcontrol/group_action.h"
#include "core/base/wait_clock.h"
#include "core/base/event.h"

namespace quillon {

class IKWActionContext;
class IKWBranchThread;
class ITarget;

class TKWParallelGroupAction : public TGroupAction, public IKWAsyncGroupAction, public IKWActionNeedsRuntimeReset {
  QUILLON_ACTION(TKWParallelGroupAction, TGroupAction)

 public:
  TKWParallelGroupAction();

  static std::string GetActionName() { return "ASync Action Group"; }
  static std::string GetActionKeywords() { return "Parallel Thread Multiple"; }
  TKWActionType GetActionType() override { return atAsyncAction; }
  int32_t GetHelpTopicID() override { return 5280; }
  std::string GetQuickHelpFilename() override { return "Async.html"; }

  bool DisableAsync = false;
  uint32_t ThreadStartDelayMs = 0;
  bool LimitThreads = false;
  int32_t GetMaxThreads() const { return maxThreads_; }
  // Fewer than two at once is no limit worth the name: below 2 stores 2.
  void SetMaxThreads(int32_t value) { maxThreads_ = value < 2 ? 2 : value; }
  // The older form of the start delay, in seconds.
  int32_t GetThreadStartDelay() const { return int32_t(ThreadStartDelayMs / 1000); }
  void SetThreadStartDelay(int32_t value) { ThreadStartDelayMs = uint32_t(value) * 1000; }

  bool GetBuildStopped() override { return buildStopped_; }
  void Reset() override { buildStopped_ = false; }
  void ResetBuildStatus() override;
  std::string GetErrors() const override;
  std::string GetErrorActionDescription() override;
  std::string GetFormattedDescription() override;

  void StopSignalled() override;
  void TerminateAction() override;

  // Tests pace the start delay and the end wait without sleeping.
  void SetWaitClock(std::shared_ptr<IWaitClock> clock) { clock_ = std::move(clock); }

 protected:
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& answer) override;

 private:
  struct TSettings {
    bool DisableAsync = false;
    uint32_t DelayMs = 0;
    bool LimitThreads = false;
    int32_t MaxThreads = 2;
  };
  struct TBranch {
    std::shared_ptr<IKWAction> Child;
    std::shared_ptr<ITarget> ActionList;
    std::shared_ptr<IKWBranchThread> Thread;
    bool Started = false;  // guarded by arrayLock_
  };

  // Whether the children may run as branches; reports each offender.
  bool CheckChildren();
  bool RunBranches(IKWActionContext& context);
  // Starts branch index under the array lock, counting it as running.
  void StartBranch(size_t index);
  // On the ending branch's thread.
  void OnThreadTerminate(size_t index);
  // Until no started branch runs; with untilStop, also until a stop arrives.
  void WaitForBranches(bool untilStop);
  void AddError(const std::string& errorActionDescription, const std::string& errors);

  int32_t maxThreads_ = 2;
  TSettings settings_;
  std::shared_ptr<IWaitClock> clock_ = SystemWaitClock();

  // The counter lock comes before the array lock wherever both are held.
  std::mutex counterLock_;
  int32_t running_ = 0;    // started branches not ended yet
  size_t heldBack_ = 0;    // branches waiting for a free place
  std::mutex arrayLock_;   // one for the action's life: TerminateAction may come at any time
  std::vector<TBranch> branches_;

  std::atomic<bool> stop_{false};
  std::atomic<bool> threadsActive_{false};
  bool stepMode_ = false;
  bool ranAsync_ = false;
  bool buildStopped_ = false;
  TEvent stopEvent_{true, false};
  TEvent endEvent_{true, false};
  mutable std::mutex textsLock_;
  std::string collectedErrors_;
  std::string collectedDescriptions_;
};

void RegisterParallelGroupAction();

}  // namespace quillon
