/*
 * Hands a project message to the subscribers whose mask admits it, in the order they subscribed
 * and on the sender's thread. The lock stays held while they run, so other threads that send,
 * subscribe or unsubscribe wait until the dispatch ends.
 */
#include "core/stepping/project_message_service.h"

#include <algorithm>

#include "core/base/exception.h"

namespace quillon {

bool TProjectMessageService::SubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber,
                                       uint32_t mask) {
  std::lock_guard guard(lock_);
  for (const auto& [known, knownMask] : subscribers_) {
    // The first mask stays in force; changing it takes an UnSubScribe first.
    if (known == subscriber) return false;
  }
  subscribers_.emplace_back(subscriber, mask);
  return true;
}

void TProjectMessageService::UnSubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber) {
  std::lock_guard guard(lock_);
  std::erase_if(subscribers_, [&](const Subscription& entry) { return entry.first == subscriber; });
}

void TProjectMessageService::SendProjectMessage(const TProjectRunnerMessage& message) {
  const uint32_t id = message.Msg;
  // Identifiers of this service start at 1281.
  if (id <= 1280) throw EAssertionFailed("Assertion failure");
  std::lock_guard guard(lock_);
  const std::vector<Subscription> snapshot = subscribers_;
  for (const auto& [subscriber, mask] : snapshot) {
    // Mask 0 takes every message; otherwise all bits of the identifier must be in the mask.
    // Identifier 1281 is 0x501, so mask 0x503 admits it, but 0x500 leaves 0x500 and does not.
    if (mask == 0 || (id & mask) == id) subscriber->Dispatch(message);
  }
}

std::shared_ptr<IProjectRunnerMessageService> ProjectRunnerMessageService() {
  static const std::shared_ptr<IProjectRunnerMessageService> service = std::make_shared<TProjectMessageService>();
  return service;
}

}  // namespace quillon
