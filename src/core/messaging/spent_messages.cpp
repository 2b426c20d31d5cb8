#include "core/messaging/spent_messages.h"

namespace quillon {

TSpentMessages::~TSpentMessages() {
  Release();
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

void TSpentMessages::HandBack(TBatch& batch) {
  if (batch.empty()) return;
  if (!ownFree_) ownFree_ = free_.exchange(nullptr, std::memory_order_acquire);
  Node* node = ownFree_;
  if (node) {
    ownFree_ = node->next;
  } else {
    node = new Node;
  }
  node->messages.swap(batch);
  Push(spent_, node, node);
}

void TSpentMessages::Release() noexcept {
  Node* list = spent_.exchange(nullptr, std::memory_order_acquire);
  if (!list) return;
  Node* last = list;
  for (Node* node = list; node; node = node->next) {
    node->messages.clear();
    last = node;
  }
  Push(free_, list, last);
}

}  // namespace quillon
