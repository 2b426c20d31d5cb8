// The action-list runner's state: the shared stepping state plus a snapshot of the runner's
// current and next action, from which it answers which commands the host may send now.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/stepping/stepping_target_state.h"

namespace quillon {

class IKWScriptEngineProvider;

class TTargetRunnerState : public TSteppingTargetState, public virtual ITargetRunnerStateSetter {
 public:
  // provider: where a lent engine of an action is looked up; the process's provider when
  // none is given.
  explicit TTargetRunnerState(std::shared_ptr<IKWScriptEngineProvider> provider = {});

  bool GetIsFinished() override;
  bool CanRun() override;
  bool CanStepOver() override;
  bool CanStepInto() override;
  bool CanPause() override;
  bool CanStop() override;
  bool CanTerminateAction() override;
  bool CanSkipPauseInterval() override;
  std::shared_ptr<ISteppingTargetState> Clone() override;
  void Assign(TSteppingTargetState& source) override;
  uint16_t SummaryAnswers() override;

  bool GetHasCurrentAction() override;
  TKWActionType GetCurrentActionType() override;
  bool GetCurrentActionCanTerminate() override;
  bool GetCurrentActionEngineIsRunning() override;
  bool GetCurrentActionCanSkipPause() override;
  bool GetHasNextAction() override;
  TKWActionType GetNextActionType() override;
  void SetCurrentAction(const std::shared_ptr<IKWAction>& action) override;
  void SetNextAction(const std::shared_ptr<IKWAction>& action) override;
  void SetCurrentActionCanSkipPause(bool value) override;
  void SetCurrentActionEngineIsRunning(bool value) override;
  void SetCurrentActionCanTerminate(bool value) override;

 private:
  struct TActionSnapshot {
    bool has = false;
    TKWActionType type = atStandardAction;
    bool canTerminate = false;
    bool engineIsRunning = false;
  };
  struct TSnapshot {
    TActionSnapshot next;
    TActionSnapshot current;
    bool currentCanSkipPause = false;
  };

  // What the command answers depend on, read once, so a summary asks the atomics once.
  struct TReading {
    TTargetState runState;
    bool canTerminate;
    uint64_t packed;
  };
  TReading Read();
  static bool IsActiveIn(const TReading& reading);
  static bool CanRunIn(const TReading& reading);
  static bool CanStepOverIn(const TReading& reading);
  static bool CanStepIntoIn(const TReading& reading);
  static bool CanPauseIn(const TReading& reading);
  static bool CanStopIn(const TReading& reading);
  static bool CanTerminateActionIn(const TReading& reading);
  static bool CanSkipPauseIntervalIn(const TReading& reading);

  TActionSnapshot TakeSnapshot(const std::shared_ptr<IKWAction>& action);
  // The provider given, else the registered one, looked up again only once the one found has
  // gone: a step takes two snapshots. Null while none is registered.
  std::shared_ptr<IKWScriptEngineProvider> Provider();
  uint64_t Packed() const;
  // Changes the snapshot as one: the host's questions read it many times a step, without a lock.
  template <class Change>
  void UpdateSnapshot(Change&& change);
  // Replaces the bits under mask with bits, as one change.
  void ReplaceSnapshotBits(uint64_t mask, uint64_t bits);
  static uint64_t PackAction(const TActionSnapshot& action);
  static uint64_t Pack(const TSnapshot& snapshot);
  static TSnapshot Unpack(uint64_t packed);

  std::shared_ptr<IKWScriptEngineProvider> provider_;
  // The registered provider as last found, not kept alive; under foundLock_.
  std::mutex foundLock_;
  std::weak_ptr<IKWScriptEngineProvider> found_;
  std::atomic<uint64_t> snapshot_{0};  // a TSnapshot, packed
};

}  // namespace quillon
