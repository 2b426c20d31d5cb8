// A dispatcher's queue: any number of threads post into it without taking a lock, and one
// consumer at a time takes the messages out in posting order.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "core/messaging/message.h"

namespace quillon {

class TMessageQueue {
 public:
  TMessageQueue() = default;
  TMessageQueue(const TMessageQueue&) = delete;
  TMessageQueue& operator=(const TMessageQueue&) = delete;
  // Releases what is still queued.
  ~TMessageQueue();

  // From any thread. True when nothing had been posted since the consumer last took: only
  // then may a consumer have found the queue empty and gone to sleep. Raises std::bad_alloc.
  bool Push(std::shared_ptr<IMessage> message);
  // Appends up to n messages from the front to batch and returns how many.
  std::size_t PopAtMost(std::size_t n, std::vector<std::shared_ptr<IMessage>>& batch);
  // Releases every queued message and returns how many there were.
  std::size_t Clear();
  bool Empty() const;
  // Whether something was posted since the consumer last took, without a lock: for a
  // consumer that watches the queue after it has taken everything.
  bool HasIncoming() const noexcept { return incoming_.load(std::memory_order_acquire) != nullptr; }

 private:
  struct Node;
  static void Destroy(Node* list) noexcept;

  // Posters push here, newest first; the consumer swaps the whole list out at once. On a
  // line of its own: every post writes it.
  alignas(64) std::atomic<Node*> incoming_{nullptr};
  // What the consumer has swapped out, oldest first. Consumers take turns under the lock,
  // which posters never touch.
  alignas(64) mutable std::mutex consumerLock_;
  Node* taken_ = nullptr;
};

}  // namespace quillon
