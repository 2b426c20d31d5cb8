// A run-engine factory for tests of the parallel group: each branch thread runs its list's
// actions with the flow protocol on a thread of its own, recording how many branches run at
// once; the lists are real pseudo lists.
#pragma once

#include <algorithm>
#include <functional>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/base_action.h"
#include "core/actions/fake_action_context.h"
#include "core/base/event.h"
#include "core/contracts/run_engine_factory_interface.h"
#include "core/project/target.h"

namespace quillon::flowtest {

class TFakeRunEngineFactory;

// The constructor already launches the thread, which then waits at the gate until Start or
// StopSignalled opens it. A branch stopped before its start runs no action but still reports its
// end.
class TFakeBranchThread : public IKWBranchThread {
 public:
  TFakeBranchThread(TFakeRunEngineFactory& factory, std::shared_ptr<ITarget> list, TBranchEndCallback onEnd);
  // A branch that was never started still has a thread waiting at the gate, so the gate is opened
  // by a stop before the join. Without the join, destroying the joinable std::thread would end the
  // process.
  ~TFakeBranchThread() override {
    StopSignalled();
    if (thread_.joinable()) thread_.join();
  }

  void Start() override;
  void StopSignalled() override {
    // Set before the gate opens, so that a thread released by this call sees the stop and runs
    // nothing.
    stopped_ = true;
    gate_.SetEvent();
  }
  void TerminateAction() override { terminated_ = true; }
  void WaitFor() override {
    // After one join the thread is no longer joinable, so a second WaitFor, or the destructor,
    // skips a join that would throw.
    if (thread_.joinable()) thread_.join();
  }
  bool GetFinished() override { return finished_; }
  bool GetRunResult() override { return runResult_; }
  bool GetBuildStopped() override { return false; }
  bool GetBuildStoppedResult() override { return false; }
  std::string GetErrors() override { return errors_; }
  std::string GetErrorActionDescription() override { return errorAction_; }

  // Tells a branch that got past the gate from one that was stopped while still waiting there.
  bool Ran() const { return ran_; }

 private:
  void Run();

  TFakeRunEngineFactory& factory_;
  std::shared_ptr<ITarget> list_;
  TBranchEndCallback onEnd_;
  TEvent gate_{true, false};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> ran_{false};
  // The result and the error texts are plain members, written by the branch thread before it sets
  // finished_. Read them only after WaitFor, or once GetFinished answers true.
  bool runResult_ = true;
  std::string errors_;
  std::string errorAction_;
  // Must stay the last member: members are initialised in declaration order, and the new thread
  // uses the gate and the flags at once.
  std::thread thread_;
};

class TFakeRunEngineFactory : public IKWRunEngineFactory {
 public:
  std::shared_ptr<ITarget> NewBranchActionList(const std::string& targetID,
                                               const std::shared_ptr<IVariableNameSpace>& variableNamespace) override {
    return TTarget::CreatePseudoTarget(targetID, variableNamespace);
  }
  std::shared_ptr<IKWBranchThread> NewBranchThread(const std::shared_ptr<IKWProject>&,
                                                   const std::shared_ptr<ITarget>& target,
                                                   const std::shared_ptr<IKWApplicationInstance>&,
                                                   const std::shared_ptr<IVariableNameSpace>&,
                                                   const std::shared_ptr<ITargetDependencyChain>&,
                                                   const CancellationTokenPtr&, TBranchEndCallback onEnd) override {
    auto thread = std::make_shared<TFakeBranchThread>(*this, target, std::move(onEnd));
    std::lock_guard lock(mutex_);
    threads_.push_back(thread);
    return thread;
  }
  // The group makes no nested calls.
  std::shared_ptr<ITargetDependencyRunner> NewDependencyRunner(
      const std::shared_ptr<IKWApplicationInstance>&, const std::shared_ptr<IKWAction>&,
      const std::shared_ptr<ITargetDependencyChain>&, const std::shared_ptr<IVariableNameSpace>&,
      const std::shared_ptr<ITargetsRunning>&, const std::shared_ptr<IStepper>&) override {
    return nullptr;
  }
  std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool) override { return nullptr; }

  void Enter() {
    std::lock_guard lock(mutex_);
    // Raises the count before comparing, so the entering branch is included: with two running, a
    // third makes the peak 3.
    peak_ = std::max(peak_, ++running_);
    ++started_;
  }
  void Leave() {
    std::lock_guard lock(mutex_);
    --running_;
  }
  int Peak() {
    std::lock_guard lock(mutex_);
    return peak_;
  }
  int Started() {
    std::lock_guard lock(mutex_);
    return started_;
  }
  // Returns a copy, so the caller can walk it without the lock while further branches are added.
  std::vector<std::shared_ptr<TFakeBranchThread>> Threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  std::shared_ptr<TFakeActionContext> Context() const { return context_; }
  // Called on the starting thread as each branch is started.
  std::function<void()> OnBranchStart;

 private:
  std::mutex mutex_;
  int running_ = 0;
  int peak_ = 0;
  int started_ = 0;
  std::vector<std::shared_ptr<TFakeBranchThread>> threads_;
  std::shared_ptr<TFakeActionContext> context_ = std::make_shared<TFakeActionContext>();
};

inline TFakeBranchThread::TFakeBranchThread(TFakeRunEngineFactory& factory, std::shared_ptr<ITarget> list,
                                            TBranchEndCallback onEnd)
    : factory_(factory), list_(std::move(list)), onEnd_(std::move(onEnd)), thread_([this] { Run(); }) {}

inline void TFakeBranchThread::Start() {
  // Called before the gate opens, so the hook has returned before the branch can run its first
  // action.
  if (factory_.OnBranchStart) factory_.OnBranchStart();
  gate_.SetEvent();
}

inline void TFakeBranchThread::Run() {
  gate_.WaitFor();
  if (!stopped_) {
    ran_ = true;
    factory_.Enter();
    auto root = std::dynamic_pointer_cast<TKWAction>(list_->GetRootAction());
    auto context = factory_.Context();
    // Each action is started, executed and ended before it is asked for its successor, and null
    // ends the branch. The stop flag is read between actions only, so an action already executing
    // finishes first.
    for (auto current = root->GetFirstExcutableChildAction(); current && !stopped_;) {
      auto* action = dynamic_cast<TKWAction*>(current.get());
      action->StartAction(context);
      const bool result = action->DoExecute();
      action->EndAction(result);
      if (!result) {
        runResult_ = false;
        errors_ = action->GetErrors();
        errorAction_ = action->GetDescription();
        break;
      }
      current = action->GetNextAction(context, current);
    }
    // Comes before onEnd_, so that a branch started in answer to this one's end is not counted on
    // top of it; with two at a time the peak stays 2.
    factory_.Leave();
  }
  finished_ = true;
  // Drops this thread's share of the list before the end is reported, since the factory keeps
  // finished branch threads and they would otherwise hold on to their lists.
  list_.reset();
  if (onEnd_) onEnd_();
}

}  // namespace quillon::flowtest
