// The command loop every stepper target runs while the stepper has it on its stack: start as
// the step mode says, then publish the state, wait for a command and act on it until done.
#pragma once

#include <functional>
#include <memory>

#include "core/contracts/stepper_interfaces.h"
#include "core/contracts/stepping_state_interfaces.h"

namespace quillon {

// A hook for hosts, told when a target's command loop has ended.
using TOnProcessCommandsComplete = std::function<void(IStepperTarget& debugTarget, ISteppingTargetState& state)>;

class TStepperTargetBase : public virtual IStepperTarget {
 public:
  // Start-up, the loop and the completion; the completion hook runs also when they raise.
  void ProcessCommands(IStepper& stepper, TSteppingMode initialStepMode,
                       const std::shared_ptr<IKWAction>& firstAction) override;

  TOnProcessCommandsComplete GetOnProcessCommandsComplete() const { return onProcessCommandsComplete_; }
  void SetOnProcessCommandsComplete(TOnProcessCommandsComplete value) { onProcessCommandsComplete_ = std::move(value); }

 protected:
  // Without a first action, the first runnable child of the list's root; a root without
  // children returns at once.
  virtual void ProcessInitialStepMode(IStepper& stepper, TSteppingMode initialStepMode,
                                      const std::shared_ptr<IKWAction>& firstAction);
  // The first runnable child of the list's root into action (null when none runs); false when
  // the root has no children, and then nothing starts.
  bool FindFirstAction(std::shared_ptr<IKWAction>& action);
  // Hands the run's start at action to the command handler of the step mode.
  void StartInStepMode(IStepper& stepper, TSteppingMode stepMode, const std::shared_ptr<IKWAction>& action);
  virtual void ProcessSingleCommand(IStepper& stepper, TSteppingCommand command);
  virtual void ProcessCommandsUntilStopped(IStepper& stepper);
  virtual void DoOnProcessCommandsComplete(IStepperTarget& debugTarget, ISteppingTargetState& state);
  // Calls HandleInteruptWithStop when the stepper's cancellation token is signalled.
  bool InteruptHasOccurred(IStepper& stepper);

  virtual void HandleCommandRunFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) = 0;
  virtual void HandleCommandRun(IStepper& stepper) = 0;
  virtual void HandleCommandStepOverFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) = 0;
  virtual void HandleCommandStepIntoFrom(IStepper& stepper, const std::shared_ptr<IKWAction>& action) = 0;
  virtual void HandleCommandStepOver(IStepper& stepper) = 0;
  virtual void HandleCommandStepInto(IStepper& stepper) = 0;
  virtual void HandleCompleted() = 0;

 private:
  TOnProcessCommandsComplete onProcessCommandsComplete_;
};

}  // namespace quillon
