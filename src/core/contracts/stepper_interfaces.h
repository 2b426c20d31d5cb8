// The stepper and the targets it runs, as actions and the run engine reach them: a target runs
// an action list (or wraps one) and takes the host's commands; the stepper hands them over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/cancellation_token.h"
#include "core/base/interface.h"
#include "core/types/stepping_types.h"

namespace quillon {

class IKWAction;
class IKWApplicationInstance;
class IStepper;
class ISteppingTargetState;
class ITarget;
class ITargetParamValueList;
class IVariableNameSpace;
class Task;
class TaskMessageQueue;

class IStepperTarget : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{D2A16606-8304-4195-9A63-D1DA999295ED}";

  virtual std::shared_ptr<ITargetParamValueList> GetParamValues() = 0;
  virtual void SetParamValues(const std::shared_ptr<ITargetParamValueList>& params) = 0;
  virtual std::shared_ptr<ISteppingTargetState> GetStepState() = 0;
  virtual bool GetRunResult() = 0;
  virtual std::shared_ptr<ITarget> GetTarget() = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetVariableNamespace() = 0;
  virtual void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) = 0;
  // From the stepper's thread while the run thread waits in WaitForCommand: record the
  // command and wake the run thread.
  virtual void SendRunCommand() = 0;
  virtual void SendStepOverCommand() = 0;
  virtual void SendStepIntoCommand() = 0;
  // On the run thread, when the run's cancellation token was found signalled.
  virtual void HandleInteruptWithStop(IStepper& stepper) = 0;
  // From the stepper's thread, also while an action executes.
  virtual void InteruptWithPause() = 0;
  virtual void InteruptWithStop() = 0;
  virtual void InteruptWithTerminateAction() = 0;
  virtual void InteruptWithSkipPauseInterval() = 0;
  // Blocks the run thread until a command is handed over.
  virtual TSteppingCommand WaitForCommand() = 0;
  virtual bool TrySetNextActionToFirstAction() = 0;
  // Runs the target's command loop on the calling thread until it stops or finishes.
  virtual void ProcessCommands(IStepper& stepper, TSteppingMode initialStepMode,
                               const std::shared_ptr<IKWAction>& firstAction) = 0;
  // Takes over the outcome of a nested target that just returned.
  virtual void UpdateRunState(bool runResult, bool isPaused, bool buildStopped, bool buildStoppedResult,
                              bool interupted, const std::string& errorMsg, const std::string& errorActionDesc) = 0;
};

// Run on the host's main thread for an included project: open it, release it, announce it.
using TOnOpenProject = std::function<std::shared_ptr<IKWApplicationInstance>(
    const std::string& projectFile, const std::shared_ptr<IKWApplicationInstance>& parentInstance,
    bool useLogFile, bool hookNamespace)>;
using TOnReleaseProject =
    std::function<bool(const std::string& projectFile, const std::string& parentProjectFile)>;
using TOnProjectReady = std::function<void(const std::shared_ptr<IKWApplicationInstance>& appInstance)>;

class IStepper : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F40060C4-4615-46B9-AE02-8027B00A7B7B}";

  // Raises "Nil target is being pushed on the stack!" for an empty target.
  virtual void PushTarget(const std::shared_ptr<IStepperTarget>& value) = 0;
  // Hands the outcome to the target on top of the stack; nothing when the stack is empty.
  virtual void UpdateStackTarget(bool runResult, bool isPaused, bool isBuildStopped, bool buildStoppedResult,
                                 bool interupted, const std::string& errorMsg,
                                 const std::string& errorActionDesc) = 0;
  // Pushes the target, runs its command loop on the calling thread, pops it and hands its
  // outcome to the target below; the stack stays balanced when the target raises.
  virtual void ProcessCommands(const std::shared_ptr<IStepperTarget>& debugTarget, TSteppingMode stepMode,
                               const std::shared_ptr<IKWAction>& firstAction) = 0;
  virtual std::shared_ptr<IStepperTarget> PopTarget() = 0;
  virtual std::shared_ptr<IStepperTarget> PeekTarget() = 0;
  virtual int32_t TargetCount() = 0;
  virtual void Init(const std::shared_ptr<IStepperTarget>& baseTarget) = 0;
  virtual void TargetUpdated() = 0;
  virtual void Reset() = 0;
  virtual CancellationTokenPtr GetCancellationToken() = 0;
  // The three project hooks run on the host's main thread; the caller waits for them.
  virtual bool OpenProject(std::shared_ptr<IKWApplicationInstance>& projectInstance, const std::string& projectFile,
                           const std::shared_ptr<IKWApplicationInstance>& parentInstance, bool useLogFile,
                           bool hookNamespace) = 0;
  virtual bool ReleaseProject(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                              const std::shared_ptr<IKWApplicationInstance>& parentInstance) = 0;
  virtual void ProjectReady(const std::shared_ptr<IKWApplicationInstance>& appInstance) = 0;
  virtual TSteppingMode GetStepMode() = 0;
  virtual TOnOpenProject GetOnOpenProject() = 0;
  virtual void SetOnOpenProject(TOnOpenProject value) = 0;
  virtual TOnReleaseProject GetOnReleaseProject() = 0;
  virtual void SetOnReleaseProject(TOnReleaseProject value) = 0;
  virtual TOnProjectReady GetOnProjectReady() = 0;
  virtual void SetOnProjectReady(TOnProjectReady value) = 0;
  // Runs the method on the host's main thread and returns when it has run.
  virtual void InternalSync(const std::function<void()>& method) = 0;
  // A worker task for this stepper, not started, with the 100 ms timer message set; its
  // replies (state copies, exceptions, its end) go to owner.
  virtual std::shared_ptr<Task> CreateOmniTask(const std::string& name,
                                               const std::shared_ptr<TaskMessageQueue>& owner) = 0;
};

}  // namespace quillon
