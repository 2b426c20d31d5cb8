#include "plugins/file/system/mutex_notifier.h"

namespace quillon {

void TMutexNotifier::SetProject(const std::shared_ptr<IKWProject>& project) {
  std::lock_guard guard(lock_);
  project_ = project;
}

void TMutexNotifier::RegisterForNotify() {
  ProjectRunnerMessageService()->SubScribe(shared_from_this(), kProjectCompletedMessage);
}

void TMutexNotifier::UnregisterForNotify() { ProjectRunnerMessageService()->UnSubScribe(shared_from_this()); }

void TMutexNotifier::Detach() {
  std::lock_guard guard(lock_);
  action_ = nullptr;
}

void TMutexNotifier::Dispatch(const TProjectRunnerMessage& message) {
  if (message.Msg != kProjectCompletedMessage) return;
  const auto& completed = static_cast<const TProjectCompletedMessage&>(message);
  std::lock_guard guard(lock_);
  // Only the run of the action's own project: an included project completes before the
  // project that includes it.
  const auto project = project_.lock();
  if (action_ && project && project == completed.Project) action_->Release();
}

}  // namespace quillon
