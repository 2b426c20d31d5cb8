/*
 * Runs one action list on a reusable thread of its own, held at a gate until it is started or
 * stopped. The branch thread builds the runner, publishes it for other threads, waits, runs the
 * list, then copies the outcome into members that outlive the runner. Stop and terminate requests
 * come from other threads and reach the runner through a locked pointer, which is empty before it
 * is published and after the run.
 */
#include "core/stepping/target_runner_thread.h"

#include <utility>

#include "core/actions/base_action.h"
#include "core/base/exception.h"
#include "core/contracts/stepping_state_interfaces.h"
#include "core/contracts/target_interface.h"
#include "core/stepping/stepper.h"
#include "core/stepping/target_runner.h"

namespace quillon {

// The thread is launched in the body, after the other members are initialised, because Execute may
// use them at once.
TTargetRunnerThread::TTargetRunnerThread(std::shared_ptr<IKWProject> project, std::shared_ptr<ITarget> target,
                                         std::shared_ptr<IKWApplicationInstance> applicationInstance,
                                         std::shared_ptr<IVariableNameSpace> variableNamespace,
                                         std::shared_ptr<ITargetDependencyChain> dependencyChain,
                                         CancellationTokenPtr token, TBranchEndCallback onEnd)
    : onEnd_(std::move(onEnd)),
      stepper_(std::make_shared<TStepper>(std::move(token))),
      applicationInstance_(std::move(applicationInstance)),
      project_(std::move(project)),
      variableNamespace_(std::move(variableNamespace)),
      target_(std::move(target)),
      dependencyChain_(std::move(dependencyChain)) {
  // Nested list calls run on the branch's thread as on the run task's. Branch threads are
  // reused: creating a thread with so big a stack costs more than a short branch.
  thread_ = RunOnReusableThread(kRunThreadStackSize, [this] { Execute(); });
}

// The stop comes first because it opens the gate: waiting on a branch that was never started would
// otherwise not end.
TTargetRunnerThread::~TTargetRunnerThread() {
  StopSignalled();
  WaitFor();
}

void TTargetRunnerThread::Execute() {
  try {
    RunBranch();
  } catch (...) {
    // The results keep their first values: the group counts the branch as failed.
  }
  {
    std::lock_guard lock(runnerLock_);
    runner_.reset();
  }
  // These are used only by the constructor and the branch thread, so they need no lock. They are
  // released before onEnd_, which runs after a failed branch too.
  stepper_.reset();
  applicationInstance_.reset();
  project_.reset();
  target_.reset();
  dependencyChain_.reset();
  variableNamespace_.reset();
  if (onEnd_) onEnd_();
}

void TTargetRunnerThread::RunBranch() {
  auto runner = std::make_shared<TTargetRunner>(applicationInstance_, variableNamespace_, dependencyChain_, nullptr,
                                                stepper_);
  runner->SetIsAsync(true);
  runner->SetTarget(target_);
  runner->SetEnableBreakPoints(false);
  auto* root = dynamic_cast<TKWAction*>(target_ ? target_->GetRootAction().get() : nullptr);
  runner->SetNextAction(root ? root->GetFirstExcutableChildAction() : nullptr);
  {
    // Published before the wait, so a stop or terminate request can find the runner as soon as the
    // list runs.
    std::lock_guard lock(runnerLock_);
    runner_ = runner;
  }
  gate_.WaitFor();
  // StopSignalled sets the flag before it opens the gate, so a branch released by a stop skips the
  // run but still records its results below.
  if (!stopSignalled_) stepper_->ProcessCommands(runner, TSteppingMode::None, nullptr);

  auto state = runner->GetStepState();
  {
    std::lock_guard lock(textsLock_);
    errors_ = runner->GetErrors();
    errorActionDescription_ = runner->GetErrorActionDescription();
  }
  buildStopped_ = state->GetBuildStopped();
  buildStoppedResult_ = state->GetBuildStoppedResult();
  runResult_ = runner->GetRunResult();
  // Set after the results, so a reader that sees true finds them settled. A run that throws never
  // gets here and leaves it false.
  finished_ = true;
  runner->SetTarget(nullptr);
}

std::shared_ptr<TTargetRunner> TTargetRunnerThread::Runner() {
  std::lock_guard lock(runnerLock_);
  return runner_;
}

void TTargetRunnerThread::Start() { gate_.SetEvent(); }

void TTargetRunnerThread::StopSignalled() {
  stopSignalled_ = true;
  // A branch that never started ends at once without running.
  gate_.SetEvent();
  // The copied pointer keeps the runner alive during the call, even if Execute drops its own
  // meanwhile.
  auto runner = Runner();
  if (runner && runner->GetStepState()->GetIsRunning()) runner->InteruptWithStop();
}

void TTargetRunnerThread::TerminateAction() {
  if (finished_) return;
  auto runner = Runner();
  if (runner && runner->GetStepState()->CanTerminateAction()) runner->InteruptWithTerminateAction();
}

void TTargetRunnerThread::WaitFor() {
  std::lock_guard lock(joinLock_);
  thread_.Wait();
}

std::string TTargetRunnerThread::GetErrors() {
  std::lock_guard lock(textsLock_);
  return errors_;
}

std::string TTargetRunnerThread::GetErrorActionDescription() {
  std::lock_guard lock(textsLock_);
  return errorActionDescription_;
}

}  // namespace quillon
