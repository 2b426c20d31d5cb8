// The project runner message service: subscribers with their masks in subscription order,
// under one re-entrant lock that publishing holds while it delivers.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/contracts/project_runner_messages.h"

namespace quillon {

class TProjectMessageService final : public IProjectRunnerMessageService {
 public:
  bool SubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber, uint32_t mask) override;
  void UnSubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber) override;
  // Delivers to the subscribers registered when it starts, so a handler may subscribe or
  // unsubscribe (the lock is re-entrant); one removed meanwhile still gets this message.
  void SendProjectMessage(const TProjectRunnerMessage& message) override;

 private:
  using Subscription = std::pair<std::shared_ptr<IProjectRunnerMessageSubscriber>, uint32_t>;
  std::recursive_mutex lock_;
  std::vector<Subscription> subscribers_;  // guarded by lock_
};

}  // namespace quillon
