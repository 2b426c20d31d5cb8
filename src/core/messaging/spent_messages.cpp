#include "core/messaging/spent_messages.h"

#include <cstdint>
#include <iterator>
#include <new>
#include <thread>

namespace quillon {

TSpentMessages::~TSpentMessages() {
  ReleaseAll();
  Delete(gathering_);
  Delete(free_.exchange(nullptr));
  Delete(ownFree_);
}

void TSpentMessages::Push(std::atomic<Node*>& stack, Node* first, Node* last) noexcept {
  Node* head = stack.load(std::memory_order_relaxed);
  do {
    last->next = head;
  } while (!stack.compare_exchange_weak(head, first, std::memory_order_release, std::memory_order_relaxed));
}

void TSpentMessages::Delete(Node* list) noexcept {
  while (list) {
    Node* next = list->next;
    delete list;
    list = next;
  }
}

TSpentMessages::Node* TSpentMessages::TakeFreeNode() noexcept {
  if (!ownFree_) ownFree_ = free_.exchange(nullptr, std::memory_order_acquire);
  if (Node* node = ownFree_) {
    ownFree_ = node->next;
    node->next = nullptr;
    return node;
  }
  Node* node = new (std::nothrow) Node;
  if (!node) return nullptr;
  try {
    // Room for a whole hand-over and one more batch: HandBack never grows it.
    node->messages.reserve(2 * kHandOverAt);
  } catch (const std::bad_alloc&) {
    delete node;
    return nullptr;
  }
  return node;
}

void TSpentMessages::HandBack(TBatch& batch) noexcept {
  if (batch.empty()) return;
  if (!gathering_) gathering_ = TakeFreeNode();
  TBatch* messages = gathering_ ? &gathering_->messages : nullptr;
  if (!messages || messages->capacity() - messages->size() < batch.size()) {
    batch.clear();  // no room without allocating: let go here, then
    return;
  }
  messages->insert(messages->end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
  batch.clear();
  if (messages->size() >= kHandOverAt) {
    Push(spent_, gathering_, gathering_);
    gathering_ = nullptr;
  }
}

TSpentMessages::Node* TSpentMessages::TakeSpentNode() noexcept {
  // Only the holder of releasing_ takes from spent_, and the consumer only pushes: a node
  // read here cannot leave the stack before the exchange, so its next link is current.
  Node* head = spent_.load(std::memory_order_acquire);
  while (head && !spent_.compare_exchange_weak(head, head->next, std::memory_order_acquire,
                                               std::memory_order_acquire)) {
  }
  if (head) head->next = nullptr;
  return head;
}

void TSpentMessages::ReleaseLocked(std::size_t count) noexcept {
  Node* node = draining_.load(std::memory_order_relaxed);
  while (count > 0) {
    if (!node) {
      node = TakeSpentNode();
      if (!node) break;
      drained_ = 0;
      // The consumer touched these last: ask for all their lines at once rather than wait
      // for each in turn.
      for (const TQueuedMessage& message : node->messages) message.Prefetch();
    }
    TBatch& messages = node->messages;
    while (count > 0 && drained_ < messages.size()) {
      messages[drained_++].Reset();
      --count;
    }
    if (drained_ == messages.size()) {
      messages.clear();
      Push(free_, node, node);
      node = nullptr;
    }
  }
  draining_.store(node, std::memory_order_relaxed);
}

void TSpentMessages::ReleaseSome() noexcept {
  if (Empty()) return;
  if (releasing_.exchange(true, std::memory_order_acquire)) return;  // someone else is at it
  const bool behind = draining_.load(std::memory_order_relaxed) && spent_.load(std::memory_order_relaxed);
  ReleaseLocked(behind ? kReleasedPerPost + kHandOverAt : kReleasedPerPost);
  releasing_.store(false, std::memory_order_release);
}

void TSpentMessages::Release() noexcept {
  // A poster holds the flag for a message or a hand-over's worth at most.
  while (releasing_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  ReleaseLocked(SIZE_MAX);
  releasing_.store(false, std::memory_order_release);
}

void TSpentMessages::ReleaseAll() noexcept {
  if (gathering_) gathering_->messages.clear();  // kept for the next messages
  Release();
}

}  // namespace quillon
