// The state part every stepper target shares: the run state, the run's outcome and error
// texts, and the change handler the stepper listens on. Concrete states answer the commands.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/contracts/stepping_state_interfaces.h"

namespace quillon {

// Flags are atomics, so the stepper's thread may read them while the run thread writes; the
// texts and the handler sit under the state's mutex.
class TSteppingTargetState : public virtual ISteppingTargetStateSetter {
 public:
  TSteppingTargetState() = default;
  TSteppingTargetState(const TSteppingTargetState&) = delete;
  TSteppingTargetState& operator=(const TSteppingTargetState&) = delete;

  TTargetState GetRunState() override { return runState_.load(std::memory_order_acquire); }
  bool GetIsPaused() override { return GetRunState() == asPaused; }
  bool GetIsPausing() override { return GetRunState() == asPausing; }
  bool GetIsRunning() override { return GetRunState() == asRunning; }
  bool GetIsStepping() override { return GetRunState() == asStepping; }
  bool GetIsStopped() override { return GetRunState() == asStopped; }
  bool GetIsStopping() override { return GetRunState() == asStopping; }
  bool GetIsInteruptedStopping() override { return GetRunState() == asInteruptStopping; }
  bool GetIsInteruptedStopped() override { return GetRunState() == asInteruptStopped; }
  // Interrupted, stopping or stopped by an interrupt.
  bool GetIsFinished() override { return GetRunState() < asStopped; }
  bool GetIsDebugging() override;
  bool GetBuildStopped() override { return buildStopped_.load(); }
  bool GetBuildStoppedResult() override { return buildStoppedResult_.load(); }
  bool GetRunResult() override { return runResult_.load() && buildStoppedResult_.load(); }
  bool GetCanTerminate() override { return canTerminate_.load(); }
  std::string GetErrorActionDesc() override;
  std::string GetErrorMsgs() override;
  TOnSteppingStateChanged GetOnStateChanged() override;
  void SetOnStateChanged(TOnSteppingStateChanged handler) override;

  // Each flag stands on its own, so a release store serves a reader on another thread; a
  // step sets several of them.
  void SetRunResult(bool value) override { runResult_.store(value, std::memory_order_release); }
  void SetBuildStopped(bool value) override { buildStopped_.store(value, std::memory_order_release); }
  void SetBuildStoppedResult(bool value) override { buildStoppedResult_.store(value, std::memory_order_release); }
  void SetCanTerminate(bool value) override { canTerminate_.store(value, std::memory_order_release); }
  void SetErrorActionDesc(const std::string& value) override;
  void SetErrorMsgs(const std::string& value) override;
  void SetTo(TTargetState newState) override;
  void Reset() override;
  void ResetBuildStatus() override;
  void ResetErrors() override;
  void SendStateUpdate() override;

  // Copies the run state, the build-stopped flags and the terminate flag; run result, texts
  // and handler stay. Descendants copy their own fields too.
  virtual void Assign(TSteppingTargetState& source);
  // The answers a stepper's summary asks for, as TSummaryAnswer bits. A descendant that can
  // answer them from one reading of its fields does so, rather than one question at a time.
  virtual uint16_t SummaryAnswers();

 protected:
  // Guards the texts and the handler here, and what descendants keep beside them.
  std::mutex& StateLock() const { return lock_; }

 private:
  std::atomic<bool> callingDoOnStateChange_{false};
  std::atomic<TTargetState> runState_{asStopped};
  mutable std::mutex lock_;
  std::atomic<bool> buildStopped_{false};
  std::atomic<bool> buildStoppedResult_{true};
  std::atomic<bool> runResult_{false};
  std::atomic<bool> canTerminate_{false};
  std::string errorMsgs_;        // guarded by lock_
  std::string errorActionDesc_;  // guarded by lock_
  // Held by reference, so an update takes the handler without copying it; guarded by lock_.
  std::shared_ptr<const TOnSteppingStateChanged> onStateChanged_;
  // Raised under lock_ at every change of the handler.
  std::atomic<uint64_t> handlerVersion_{0};
  // The handler as the last update took it, and its version: a run sends three updates a
  // step, and the handler seldom changes during a run. Only the thread that holds
  // callingDoOnStateChange_ touches them.
  std::shared_ptr<const TOnSteppingStateChanged> heldHandler_;
  uint64_t heldVersion_ = ~uint64_t(0);
};

}  // namespace quillon
