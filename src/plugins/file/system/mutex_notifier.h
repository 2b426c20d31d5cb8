// The Mutex/Lock File action's subscriber to the project runner's messages: when the project
// run that took the lock completes, the lock is given up on the publishing thread.
#pragma once

#include <memory>
#include <mutex>

#include "core/contracts/project_runner_messages.h"
#include "plugins/file/system/mutex_action.h"

namespace quillon {

class IKWProject;

class TMutexNotifier final : public IProjectRunnerMessageSubscriber,
                             public IKWMutexNotifierReg,
                             public std::enable_shared_from_this<TMutexNotifier> {
 public:
  explicit TMutexNotifier(TKWMutexAction& action) : action_(&action) {}

  // The project whose completion releases the lock; only compared, never called, as the
  // message arrives on another thread.
  void SetProject(const std::shared_ptr<IKWProject>& project);
  // Subscribes for the project-completed message alone.
  void RegisterForNotify() override;
  void UnregisterForNotify() override;
  // The action is going away: waits for a delivery in progress, then drops the reference.
  void Detach();

  void Dispatch(const TProjectRunnerMessage& message) override;

 private:
  std::mutex lock_;
  TKWMutexAction* action_;                 // guarded by lock_
  std::weak_ptr<IKWProject> project_;      // guarded by lock_
};

}  // namespace quillon
