// The run state every stepper target exposes: what it is doing, how its run went, and which
// commands it accepts now. The stepper reads it on its own thread; the run thread writes it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"
#include "core/types/action_types.h"
#include "core/types/stepping_types.h"

namespace quillon {

class IKWAction;
class ISteppingTargetState;

// Told of a state that published itself; the state is valid for the call only.
using TOnSteppingStateChanged = std::function<void(ISteppingTargetState& state)>;

class ISteppingTargetState : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E8E5A2BC-052F-4079-8A9D-013EE3080B78}";

  virtual bool GetIsPaused() = 0;
  virtual bool GetIsPausing() = 0;
  virtual bool GetIsRunning() = 0;
  virtual bool GetIsStepping() = 0;
  virtual bool GetIsStopped() = 0;
  virtual bool GetIsStopping() = 0;
  virtual bool GetIsInteruptedStopping() = 0;
  virtual bool GetIsInteruptedStopped() = 0;
  virtual bool GetIsFinished() = 0;
  virtual TOnSteppingStateChanged GetOnStateChanged() = 0;
  virtual void SetOnStateChanged(TOnSteppingStateChanged handler) = 0;
  virtual bool GetIsDebugging() = 0;
  virtual bool GetBuildStopped() = 0;
  virtual bool GetBuildStoppedResult() = 0;
  // The run result and the build-stopped result together: false when either is.
  virtual bool GetRunResult() = 0;
  virtual std::string GetErrorActionDesc() = 0;
  virtual std::string GetErrorMsgs() = 0;
  virtual bool CanRun() = 0;
  virtual bool CanStepOver() = 0;
  virtual bool CanStepInto() = 0;
  virtual bool CanPause() = 0;
  virtual bool CanStop() = 0;
  virtual bool CanTerminateAction() = 0;
  virtual bool CanSkipPauseInterval() = 0;
  virtual std::shared_ptr<ISteppingTargetState> Clone() = 0;
  // Tells the change handler; a report from inside the handler's own call does nothing.
  virtual void SendStateUpdate() = 0;
  virtual void ResetErrors() = 0;
  virtual TTargetState GetRunState() = 0;
};

// What the target that owns a state changes in it; setters never notify.
class ISteppingTargetStateSetter : public virtual ISteppingTargetState {
 public:
  static constexpr std::string_view IID = "{24172060-047B-4AD3-B0DE-366AF8633EAE}";

  // Stopped, not build-stopped, build-stopped result true; run result and texts stay.
  virtual void Reset() = 0;
  virtual void ResetBuildStatus() = 0;
  virtual void SetTo(TTargetState newState) = 0;
  virtual void SetRunResult(bool value) = 0;
  virtual void SetBuildStopped(bool value) = 0;
  virtual void SetBuildStoppedResult(bool value) = 0;
  virtual void SetCanTerminate(bool value) = 0;
  virtual void SetErrorActionDesc(const std::string& value) = 0;
  virtual void SetErrorMsgs(const std::string& value) = 0;
  virtual bool GetCanTerminate() = 0;
};

// The action-list runner's state: also a snapshot of its current and next action, from which
// it answers which commands fit. It keeps no reference to the actions.
class ITargetRunnerStateSetter : public virtual ISteppingTargetStateSetter {
 public:
  static constexpr std::string_view IID = "{3DCFB596-60F7-4D85-BAA5-8244B32A99BE}";

  virtual bool GetHasCurrentAction() = 0;
  virtual TKWActionType GetCurrentActionType() = 0;
  virtual bool GetCurrentActionCanTerminate() = 0;
  virtual bool GetCurrentActionEngineIsRunning() = 0;
  virtual bool GetCurrentActionCanSkipPause() = 0;
  virtual bool GetHasNextAction() = 0;
  virtual TKWActionType GetNextActionType() = 0;
  // None clears the snapshot of that action.
  virtual void SetCurrentAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual void SetNextAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual void SetCurrentActionCanSkipPause(bool value) = 0;
  // The runner lends the current action an engine for one of its event scripts and takes it
  // back: the snapshot follows the loan, since the script starts after the action became current.
  virtual void SetCurrentActionEngineIsRunning(bool value) = 0;
  // An action may become terminable only once it runs (a package action that starts its
  // program): the snapshot follows, or a stop would never reach the action.
  virtual void SetCurrentActionCanTerminate(bool value) = 0;
};

}  // namespace quillon
