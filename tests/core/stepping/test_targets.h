// Stepper targets for tests: one that records what the stepper hands it and may replace its
// command loop, and one that runs a list of short steps as the action-list runner would,
// pausing, stopping and terminating on command.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/base_action.h"
#include "core/actions/test_actions.h"
#include "core/stepping/stepper_command_slot.h"
#include "core/stepping/stepper_target.h"
#include "core/stepping/target_runner_state.h"

namespace quillon::testing {

// An action of a chosen type that may be terminated.
class TTypedAction : public TTestAction {
 public:
  TKWActionType GetActionType() override { return Type; }
  TKWActionType Type = atStandardAction;
};

inline std::shared_ptr<TTypedAction> TypedAction(TKWActionType type = atStandardAction, bool canTerminate = false) {
  auto action = std::make_shared<TTypedAction>();
  action->Type = type;
  action->SetCanTerminate(canTerminate);
  return action;
}

class TRecordingTarget : public TStepperTarget {
 public:
  TRecordingTarget() : TStepperTarget(nullptr) {}

  // Replaces the command loop when set.
  std::function<void(IStepper&)> Body;

  void ProcessCommands(IStepper& stepper, TSteppingMode mode, const std::shared_ptr<IKWAction>& first) override {
    if (Body) {
      Body(stepper);
      return;
    }
    TStepperTarget::ProcessCommands(stepper, mode, first);
  }
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  void SendRunCommand() override { Hand("SendRun", TSteppingCommand::Run); }
  void SendStepOverCommand() override { Hand("SendStepOver", TSteppingCommand::StepOver); }
  void SendStepIntoCommand() override { Hand("SendStepInto", TSteppingCommand::StepInto); }
  void InteruptWithPause() override { Hand("Pause", TSteppingCommand::Pause); }
  void InteruptWithStop() override { Hand("Stop", TSteppingCommand::Stop); }
  void InteruptWithTerminateAction() override { Hand("Terminate", TSteppingCommand::TerminateAction); }
  void InteruptWithSkipPauseInterval() override { Hand("SkipPause", TSteppingCommand::SkipPauseInterval); }
  void HandleInteruptWithStop(IStepper&) override {
    Record("HandleInteruptWithStop");
    GetRunnerState()->SetTo(asInteruptStopped);
  }
  TSteppingCommand WaitForCommand() override { return slot_.Wait(); }
  bool TrySetNextActionToFirstAction() override { return false; }

  using TStepperTarget::ProcessSingleCommand;

 protected:
  void HandleCommandRunFrom(IStepper&, const std::shared_ptr<IKWAction>&) override { Record("RunFrom"); }
  void HandleCommandRun(IStepper&) override { Record("Run"); }
  void HandleCommandStepOverFrom(IStepper&, const std::shared_ptr<IKWAction>&) override { Record("StepOverFrom"); }
  void HandleCommandStepIntoFrom(IStepper&, const std::shared_ptr<IKWAction>&) override { Record("StepIntoFrom"); }
  void HandleCommandStepOver(IStepper&) override { Record("StepOver"); }
  void HandleCommandStepInto(IStepper&) override { Record("StepInto"); }

  void Record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  void Hand(std::string call, TSteppingCommand command) {
    Record(std::move(call));
    slot_.Hand(command);
  }

  TStepperCommandSlot slot_;

 private:
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

// Runs `steps` short steps of one action; a step of a Run Action List action runs a nested
// list of the same kind through the stepper, as a called list would.
class TStepListTarget : public TStepperTarget {
 public:
  TStepListTarget(int steps, int nestingDepth = 0)
      : TStepperTarget(nullptr), remaining_(steps), nestingDepth_(nestingDepth) {
    GetRunnerState()->SetNextAction(action_);
  }

  void SendRunCommand() override { slot_.Hand(TSteppingCommand::Run); }
  void SendStepOverCommand() override { slot_.Hand(TSteppingCommand::StepOver); }
  void SendStepIntoCommand() override { slot_.Hand(TSteppingCommand::StepInto); }
  void InteruptWithPause() override {
    TTargetState state = GetRunnerState()->GetRunState();
    if (state != asPaused && state != asPausing) GetRunnerState()->SetTo(asPausing);
    slot_.Hand(TSteppingCommand::Pause);
  }
  void InteruptWithStop() override {
    if (GetRunnerState()->GetIsPaused()) GetRunnerState()->SetTo(asInteruptStopping);
    slot_.Hand(TSteppingCommand::Stop);
  }
  void InteruptWithTerminateAction() override {
    terminated_.store(true);
    slot_.Hand(TSteppingCommand::TerminateAction);
  }
  void InteruptWithSkipPauseInterval() override { slot_.Hand(TSteppingCommand::SkipPauseInterval); }
  void HandleInteruptWithStop(IStepper&) override {
    GetRunnerState()->SetNextAction(nullptr);
    GetRunnerState()->SetTo(asInteruptStopped);
    SetRunResult(false);
    GetRunnerState()->SendStateUpdate();
  }
  TSteppingCommand WaitForCommand() override { return slot_.Wait(); }
  bool TrySetNextActionToFirstAction() override { return true; }

 protected:
  void HandleCommandRunFrom(IStepper& stepper, const std::shared_ptr<IKWAction>&) override { HandleCommandRun(stepper); }
  void HandleCommandRun(IStepper& stepper) override {
    GetRunnerState()->SetTo(asRunning);
    GetRunnerState()->SendStateUpdate();
    while (remaining_ > 0) {
      CancellationTokenPtr token = stepper.GetCancellationToken();
      if (token && token->IsSignalled()) return;
      if (GetRunnerState()->GetIsPausing()) {
        GetRunnerState()->SetTo(asPaused);
        return;
      }
      Step(stepper);
    }
  }
  void HandleCommandStepOverFrom(IStepper&, const std::shared_ptr<IKWAction>&) override {
    GetRunnerState()->SetTo(asPaused);
  }
  void HandleCommandStepIntoFrom(IStepper&, const std::shared_ptr<IKWAction>&) override {
    GetRunnerState()->SetTo(asPaused);
  }
  void HandleCommandStepOver(IStepper& stepper) override {
    GetRunnerState()->SetTo(asStepping);
    if (remaining_ > 0) Step(stepper);
    if (GetRunnerState()->GetIsStepping()) GetRunnerState()->SetTo(asPaused);
  }
  void HandleCommandStepInto(IStepper& stepper) override { HandleCommandStepOver(stepper); }

 private:
  void Step(IStepper& stepper) {
    GetRunnerState()->SetCanTerminate(true);
    GetRunnerState()->SetCurrentAction(action_);
    GetRunnerState()->SendStateUpdate();
    if (nestingDepth_ > 0 && remaining_ % 3 == 0) {
      stepper.ProcessCommands(std::make_shared<TStepListTarget>(2, nestingDepth_ - 1), TSteppingMode::None,
                              action_);
    } else if (!terminated_.exchange(false)) {
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    GetRunnerState()->SetCurrentAction(nullptr);
    GetRunnerState()->SetCanTerminate(false);
    if (--remaining_ == 0) GetRunnerState()->SetNextAction(nullptr);
    GetRunnerState()->SendStateUpdate();
  }

  TStepperCommandSlot slot_;
  int remaining_;
  const int nestingDepth_;
  std::atomic<bool> terminated_{false};
  std::shared_ptr<TTypedAction> action_ = TypedAction(atStandardAction, true);
};

}  // namespace quillon::testing
