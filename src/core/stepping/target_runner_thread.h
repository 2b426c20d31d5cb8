// The thread that runs one branch of an asynchronous group: its own stepper on the run's
// cancellation token and an asynchronous action-list runner, released by the group's Start;
// it keeps the branch's results for the group once the run is over.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "core/base/event.h"
#include "core/base/reusable_threads.h"
#include "core/contracts/run_engine_factory_interface.h"

namespace quillon {

class IKWAction;
class TStepper;
class TTargetRunner;

class TTargetRunnerThread : public IKWBranchThread {
 public:
  // The thread starts at once and waits at its gate.
  TTargetRunnerThread(std::shared_ptr<IKWProject> project, std::shared_ptr<ITarget> target,
                      std::shared_ptr<IKWApplicationInstance> applicationInstance,
                      std::shared_ptr<IVariableNameSpace> variableNamespace,
                      std::shared_ptr<ITargetDependencyChain> dependencyChain, CancellationTokenPtr token,
                      TBranchEndCallback onEnd);
  // A thread still waiting is released without running; the destructor waits for its end.
  ~TTargetRunnerThread() override;

  void Start() override;
  void StopSignalled() override;
  void TerminateAction() override;
  void WaitFor() override;
  bool GetFinished() override { return finished_.load(); }
  bool GetRunResult() override { return runResult_.load(); }
  bool GetBuildStopped() override { return buildStopped_.load(); }
  bool GetBuildStoppedResult() override { return buildStoppedResult_.load(); }
  std::string GetErrors() override;
  std::string GetErrorActionDescription() override;

 private:
  void Execute();
  void RunBranch();
  std::shared_ptr<TTargetRunner> Runner();

  TEvent gate_{true, false};
  std::atomic<bool> stopSignalled_{false};
  std::atomic<bool> finished_{false};
  TBranchEndCallback onEnd_;
  std::shared_ptr<TStepper> stepper_;
  std::shared_ptr<IKWApplicationInstance> applicationInstance_;
  std::shared_ptr<IKWProject> project_;
  std::shared_ptr<IVariableNameSpace> variableNamespace_;
  std::shared_ptr<ITarget> target_;
  std::shared_ptr<ITargetDependencyChain> dependencyChain_;

  std::mutex runnerLock_;
  std::shared_ptr<TTargetRunner> runner_;  // guarded by runnerLock_, while the branch may run

  // Until the run is over: not run, build not stopped (a branch whose run raised counts as failed).
  std::atomic<bool> runResult_{false};
  std::atomic<bool> buildStopped_{false};
  std::atomic<bool> buildStoppedResult_{false};
  std::mutex textsLock_;
  std::string errors_;                  // guarded by textsLock_
  std::string errorActionDescription_;  // guarded by textsLock_

  std::mutex joinLock_;
  TReusableThreadHandle thread_;  // guarded by joinLock_
};

}  // namespace quillon
