// The stepper drives a run from its worker task: it hands the host's commands to the target
// on top of its stack (or the base target), runs nested targets for the run threads, and
// posts a copy of its summary to the host whenever a target's state changes it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/base/exception.h"
#include "core/base/task.h"
#include "core/contracts/stepper_interfaces.h"
#include "core/contracts/stepping_state_interfaces.h"
#include "core/stepping/summary_state.h"

namespace quillon {

class MainThreadQueue;

QUILLON_DECLARE_EXCEPTION(EArgumentNilException, EArgumentException);

// Task messages of the stepper: the timer tick and the host's commands in, the summary out.
inline constexpr int kStepperPumpMessage = 1;
inline constexpr int kStepperRunMessage = 10;
inline constexpr int kStepperStepIntoMessage = 11;
inline constexpr int kStepperStepOverMessage = 12;
inline constexpr int kStepperPauseMessage = 14;
inline constexpr int kStepperStopMessage = 15;
inline constexpr int kStepperTerminateMessage = 16;
inline constexpr int kStepperSkipPauseIntervalMessage = 17;
// Carries a TSummaryState by value.
inline constexpr int kStepperStateMessage = 50;

// Run on each stepper task's thread as it starts and as it ends (scripting joins and leaves
// its per-thread engine context there); empty by default.
struct TStepperThreadHooks {
  std::function<void()> OnThreadStart;
  std::function<void()> OnThreadEnd;
};
void SetStepperThreadHooks(TStepperThreadHooks hooks);

class TStepper : public IStepper, public TaskWorker, public std::enable_shared_from_this<TStepper> {
 public:
  // A stepper that posts its summary to the host.
  TStepper();
  // The stepper of a parallel branch: cancels with the run's token and posts no summary.
  explicit TStepper(CancellationTokenPtr cancelationTokenOverride);
  ~TStepper() override;

  void PushTarget(const std::shared_ptr<IStepperTarget>& value) override;
  void UpdateStackTarget(bool runResult, bool isPaused, bool isBuildStopped, bool buildStoppedResult,
                         bool interupted, const std::string& errorMsg, const std::string& errorActionDesc) override;
  void ProcessCommands(const std::shared_ptr<IStepperTarget>& debugTarget, TSteppingMode stepMode,
                       const std::shared_ptr<IKWAction>& firstAction) override;
  std::shared_ptr<IStepperTarget> PopTarget() override;
  std::shared_ptr<IStepperTarget> PeekTarget() override;
  int32_t TargetCount() override;
  // Raises "ABaseTarget in TStepper.Init was passed as nil" for an empty target.
  void Init(const std::shared_ptr<IStepperTarget>& baseTarget) override;
  void TargetUpdated() override;
  void Reset() override;
  CancellationTokenPtr GetCancellationToken() override;
  bool OpenProject(std::shared_ptr<IKWApplicationInstance>& projectInstance, const std::string& projectFile,
                   const std::shared_ptr<IKWApplicationInstance>& parentInstance, bool useLogFile,
                   bool hookNamespace) override;
  bool ReleaseProject(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                      const std::shared_ptr<IKWApplicationInstance>& parentInstance) override;
  void ProjectReady(const std::shared_ptr<IKWApplicationInstance>& appInstance) override;
  TSteppingMode GetStepMode() override { return stepMode_.load(std::memory_order_acquire); }
  TOnOpenProject GetOnOpenProject() override;
  void SetOnOpenProject(TOnOpenProject value) override;
  TOnReleaseProject GetOnReleaseProject() override;
  void SetOnReleaseProject(TOnReleaseProject value) override;
  TOnProjectReady GetOnProjectReady() override;
  void SetOnProjectReady(TOnProjectReady value) override;
  void InternalSync(const std::function<void()>& method) override;
  std::shared_ptr<Task> CreateOmniTask(const std::string& name,
                                       const std::shared_ptr<TaskMessageQueue>& owner) override;

  // The top of the stack, or the base target; empty when there is neither.
  std::shared_ptr<IStepperTarget> CurrentTarget();
  bool TryGetCurrentTarget(std::shared_ptr<IStepperTarget>& target);
  TSummaryState GetSummaryState();
  // The main thread the project hooks and InternalSync run on; the process's by default.
  void SetMainThreadQueue(MainThreadQueue& queue);

  // TaskWorker.
  void Initialize(TaskContext& task) override;
  void HandleMessage(TaskContext& task, TaskMessage& message) override;
  void Cleanup(TaskContext& task) override;

  // The host's commands, on the worker thread: each goes to the current target when its
  // state accepts it, and is dropped otherwise.
  virtual void OnMessageRun();
  virtual void OnMessageStepInto();
  virtual void OnMessageStepOver();
  virtual void OnMessageStop();
  virtual void OnMessageTerminate();
  virtual void OnMessagePause();
  virtual void OnMessageSkipPauseInterval();

 private:
  // Reports of the base target and of stacked targets: a changed summary is posted.
  void OnTargetStateChanged(ISteppingTargetState& state);
  // The handler of a state: a state of the stepping layer's own gives its answers in one call.
  TOnSteppingStateChanged StateHandler(ISteppingTargetState& state);
  void OnStateAnswers(uint16_t answers);
  void SendState(const TSummaryState& summary);
  MainThreadQueue& MainThread();

  const CancellationTokenPtr cancelationTokenOverride_;
  const bool sendState_;
  std::mutex targetStackLock_;
  std::shared_ptr<IStepperTarget> baseTarget_;               // guarded by targetStackLock_
  std::vector<std::shared_ptr<IStepperTarget>> targetStack_;  // guarded by targetStackLock_
  std::atomic<TSteppingMode> stepMode_{TSteppingMode::None};
  // Held while the summary is compared, changed and posted, so posts keep their order.
  std::mutex summaryLock_;
  TSummaryState summaryState_;  // guarded by summaryLock_
  // The answers summaryState_ holds, written under summaryLock_: a report that changes
  // nothing (most of them, several a step) is told apart without the lock.
  std::atomic<uint16_t> summaryAnswers_{TSummaryState().Answers()};
  std::mutex hooksLock_;
  TOnOpenProject onOpenProject_;        // guarded by hooksLock_
  TOnReleaseProject onReleaseProject_;  // guarded by hooksLock_
  TOnProjectReady onProjectReady_;      // guarded by hooksLock_
  std::atomic<MainThreadQueue*> mainThread_{nullptr};
  // The task this stepper runs in; weak, since the task holds the stepper.
  std::mutex taskLock_;
  std::weak_ptr<TaskContext> task_;  // guarded by taskLock_
};

}  // namespace quillon
