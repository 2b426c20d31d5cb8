// Messages a dispatcher thread has handled, handed back so that a posting thread lets them go.
// A record's strings are then freed on the thread that made them, where the allocator serves
// them again at once, instead of crossing to the dispatcher's thread and back one by one.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "core/messaging/message.h"

namespace quillon {

class TSpentMessages {
 public:
  using TBatch = std::vector<std::shared_ptr<IMessage>>;

  TSpentMessages() = default;
  TSpentMessages(const TSpentMessages&) = delete;
  TSpentMessages& operator=(const TSpentMessages&) = delete;
  // Lets go of everything still held.
  ~TSpentMessages();

  // For the consumer (one at a time): takes every message of batch and leaves batch empty,
  // keeping a vector's capacity for the next batch. Raises std::bad_alloc.
  void HandBack(TBatch& batch);
  // From any thread: lets go of every message handed back so far.
  void Release() noexcept;
  bool Empty() const noexcept { return spent_.load(std::memory_order_relaxed) == nullptr; }

 private:
  struct Node {
    TBatch messages;
    Node* next = nullptr;
  };
  static void Push(std::atomic<Node*>& stack, Node* first, Node* last) noexcept;
  static void Delete(Node* list) noexcept;

  // Both stacks are pushed one node or chain at a time and emptied whole, so no node is ever
  // taken from the middle of a stack another thread is changing.
  std::atomic<Node*> spent_{nullptr};  // handed back, waiting for a poster
  std::atomic<Node*> free_{nullptr};   // emptied by a poster, waiting for the consumer
  Node* ownFree_ = nullptr;            // the consumer's: taken from free_ in one go
};

}  // namespace quillon
