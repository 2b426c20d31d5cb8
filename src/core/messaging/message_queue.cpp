#include "core/messaging/message_queue.h"

#include <cstdint>
#include <new>
#include <utility>

#include "core/messaging/message_pool.h"

namespace quillon {

TQueuedMessage::Entry* TQueuedMessage::Entry::Make(std::shared_ptr<IMessage> message) {
  return new (TMessagePool::Allocate(sizeof(Entry))) Entry{std::move(message)};
}

void TQueuedMessage::Entry::Free(Entry* entry) noexcept {
  entry->~Entry();
  TMessagePool::Release(entry, sizeof(Entry));
}

TQueuedMessage::TQueuedMessage(std::shared_ptr<IMessage> message) : entry_(Entry::Make(std::move(message))) {}

void TQueuedMessage::Prefetch() const noexcept {
  if (!entry_) return;
  __builtin_prefetch(entry_, 1);
  // The message's counts sit just ahead of it, in the same block.
  if (const IMessage* message = entry_->message.get()) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(message) - 16), 1);
  }
}

void TQueuedMessage::Reset() noexcept {
  if (!entry_) return;
  Entry::Free(std::exchange(entry_, nullptr));
}

namespace {

template <class Node>
Node* Reversed(Node* list) noexcept {
  Node* reversed = nullptr;
  while (list) {
    Node* next = list->next;
    list->next = reversed;
    reversed = list;
    list = next;
  }
  return reversed;
}

}  // namespace

TMessageQueue::~TMessageQueue() { Clear(); }

void TMessageQueue::Destroy(Node* list) noexcept {
  while (list) {
    Node* next = list->next;
    Node::Free(list);
    list = next;
  }
}

bool TMessageQueue::Push(std::shared_ptr<IMessage> message) {
  Node* node = Node::Make(std::move(message));
  Node* head = incoming_.load(std::memory_order_relaxed);
  do {
    node->next = head;
    // Sequentially consistent, so a consumer that announces its sleep and then finds the
    // list empty cannot miss this push while the poster misses the announcement.
  } while (!incoming_.compare_exchange_weak(head, node, std::memory_order_seq_cst,
                                            std::memory_order_relaxed));
  // The node may be gone already: only the head seen before the push is looked at.
  return head == nullptr;
}

std::size_t TMessageQueue::PopAtMost(std::size_t n, std::vector<TQueuedMessage>& batch) {
  // Made room for first: once a node has left the list, nothing may fail.
  batch.reserve(batch.size() + n);
  std::lock_guard lock(consumerLock_);
  std::size_t count = 0;
  while (count < n) {
    if (!taken_) {
      // Everything posted before the swap is older than anything posted after it, so the
      // swapped-out lists, each reversed, follow one another in posting order.
      taken_ = Reversed(incoming_.exchange(nullptr, std::memory_order_acquire));
      if (!taken_) break;
    }
    Node* node = taken_;
    batch.push_back(TQueuedMessage(node));
    taken_ = node->next;
    node->next = nullptr;
    ++count;
  }
  return count;
}

std::size_t TMessageQueue::Clear() {
  Node* released;
  Node* incoming;
  {
    std::lock_guard lock(consumerLock_);
    released = std::exchange(taken_, nullptr);
    incoming = incoming_.exchange(nullptr, std::memory_order_acquire);
  }
  std::size_t count = 0;
  for (Node* node = released; node; node = node->next) ++count;
  for (Node* node = incoming; node; node = node->next) ++count;
  // Let go outside the lock, the oldest first.
  Destroy(released);
  Destroy(Reversed(incoming));
  return count;
}

bool TMessageQueue::Empty() const {
  std::lock_guard lock(consumerLock_);
  return !taken_ && incoming_.load() == nullptr;
}

}  // namespace quillon
