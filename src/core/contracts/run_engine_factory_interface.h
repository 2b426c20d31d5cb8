// What actions ask the run engine to make without including it: the threads that run the
// branches of an asynchronous group, the dependency runners of nested calls (Run Action List,
// Include Project) and the application instance an included project loads into. The run
// engine registers the factory at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/cancellation_token.h"
#include "core/base/interface.h"

namespace quillon {

class IKWAction;
class IKWApplicationInstance;
class IKWProject;
class IStepper;
class ITarget;
class ITargetDependencyChain;
class ITargetDependencyRunner;
class ITargetsRunning;
class IVariableNameSpace;

// One branch of an asynchronous group on a thread of its own. It waits at its gate until
// Start; the results are meaningful once the thread has ended (WaitFor).
class IKWBranchThread : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6C1F4E2A-93B7-4D05-8A6E-2F9C7B1D0E43}";

  virtual void Start() = 0;
  // From another thread: a branch not started yet ends without running, a running one stops.
  virtual void StopSignalled() = 0;
  // From another thread: ends the branch's current action when that action allows it.
  virtual void TerminateAction() = 0;
  // Returns once the thread has ended (its end callback has run).
  virtual void WaitFor() = 0;
  virtual bool GetFinished() = 0;
  virtual bool GetRunResult() = 0;
  virtual bool GetBuildStopped() = 0;
  virtual bool GetBuildStoppedResult() = 0;
  virtual std::string GetErrors() = 0;
  virtual std::string GetErrorActionDescription() = 0;
};

// Called on the ending branch's own thread as its last act.
using TBranchEndCallback = std::function<void()>;

class IKWRunEngineFactory : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{B8E3D7C1-5A24-4F69-9E0D-47C2A1F85B36}";

  // An action list of no collection for one branch: its TargetID is targetID and its
  // parameters chain to variableNamespace.
  virtual std::shared_ptr<ITarget> NewBranchActionList(
      const std::string& targetID, const std::shared_ptr<IVariableNameSpace>& variableNamespace) = 0;
  // A branch thread over the list, waiting at its gate; its runner uses the run's token.
  virtual std::shared_ptr<IKWBranchThread> NewBranchThread(
      const std::shared_ptr<IKWProject>& project, const std::shared_ptr<ITarget>& target,
      const std::shared_ptr<IKWApplicationInstance>& applicationInstance,
      const std::shared_ptr<IVariableNameSpace>& variableNamespace,
      const std::shared_ptr<ITargetDependencyChain>& dependencyChain, const CancellationTokenPtr& token,
      TBranchEndCallback onEnd) = 0;
  // A runner for one nested run on the caller's stepper: an empty chain starts a fresh one.
  virtual std::shared_ptr<ITargetDependencyRunner> NewDependencyRunner(
      const std::shared_ptr<IKWApplicationInstance>& applicationInstance, const std::shared_ptr<IKWAction>& caller,
      const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
      const std::shared_ptr<IVariableNameSpace>& variableNamespace, const std::shared_ptr<ITargetsRunning>& running,
      const std::shared_ptr<IStepper>& stepper) = 0;
  // A new, empty application instance; useLogFile false: it keeps no run log of its own.
  virtual std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool useLogFile) = 0;
};

}  // namespace quillon
