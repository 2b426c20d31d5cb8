// A dispatcher's queue: any number of threads post into it without taking a lock, and one
// consumer at a time takes the messages out in posting order.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/messaging/message.h"

namespace quillon {

class TMessageQueue;

// A queued message together with the entry that carried it through the queue. Letting go
// of it lets go of both on the thread that does so, so an entry handed back to its poster
// is reused there.
class TQueuedMessage {
 public:
  TQueuedMessage() noexcept = default;
  // Raises std::bad_alloc.
  explicit TQueuedMessage(std::shared_ptr<IMessage> message);
  TQueuedMessage(TQueuedMessage&& other) noexcept : entry_(std::exchange(other.entry_, nullptr)) {}
  TQueuedMessage& operator=(TQueuedMessage&& other) noexcept {
    if (this != &other) {
      Reset();
      entry_ = std::exchange(other.entry_, nullptr);
    }
    return *this;
  }
  ~TQueuedMessage() { Reset(); }

  explicit operator bool() const noexcept { return entry_ != nullptr; }
  // Only while it holds one.
  const IMessage& Message() const noexcept { return *entry_->message; }
  // Asks the cache for the lines that letting go will touch, ahead of time.
  void Prefetch() const noexcept;
  void Reset() noexcept;

 private:
  friend class TMessageQueue;
  struct Entry {
    std::shared_ptr<IMessage> message;
    Entry* next = nullptr;

    // Entries come from the message pool, from the thread that posts. Raises std::bad_alloc.
    static Entry* Make(std::shared_ptr<IMessage> message);
    static void Free(Entry* entry) noexcept;
  };
  explicit TQueuedMessage(Entry* entry) noexcept : entry_(entry) {}

  Entry* entry_ = nullptr;
};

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
  std::size_t PopAtMost(std::size_t n, std::vector<TQueuedMessage>& batch);
  // Releases every queued message and returns how many there were.
  std::size_t Clear();
  bool Empty() const;
  // Whether something was posted since the consumer last took, without a lock: for a
  // consumer that watches the queue after it has taken everything.
  bool HasIncoming() const noexcept { return incoming_.load(std::memory_order_acquire) != nullptr; }

 private:
  using Node = TQueuedMessage::Entry;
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
