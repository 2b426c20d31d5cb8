// Messages a dispatcher thread has handled, handed back so that a posting thread lets them go.
// A record's strings and its queue entry are then freed on the thread that made them, where
// the allocator serves them again at once, instead of crossing to the dispatcher's thread and
// back one by one.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "core/messaging/message_queue.h"

namespace quillon {

class TSpentMessages {
 public:
  using TBatch = std::vector<TQueuedMessage>;

  // The consumer gathers handled messages until it holds this many, then hands them over in
  // one piece: a poster then takes the hand-over's lines from the consumer's cache together,
  // not one message at a time.
  static constexpr std::size_t kHandOverAt = 32;
  // A poster lets go of one message with each post, as many as it makes, so the freed blocks
  // go straight back into the allocator's small per-thread cache, which a whole hand-over at
  // once would overflow. It lets go of a whole hand-over more when one is left waiting behind
  // the one under way (posters that found another one at it skipped their turn).
  static constexpr std::size_t kReleasedPerPost = 1;

  TSpentMessages() = default;
  TSpentMessages(const TSpentMessages&) = delete;
  TSpentMessages& operator=(const TSpentMessages&) = delete;
  // Lets go of everything still held.
  ~TSpentMessages();

  // For the consumer (one at a time): takes every message of batch and leaves batch empty.
  void HandBack(TBatch& batch) noexcept;
  // For a poster: lets go of a few messages handed over, unless another thread is letting go
  // of them at this moment.
  void ReleaseSome() noexcept;
  // From any thread: lets go of every message handed over so far.
  void Release() noexcept;
  // For the consumer: lets go of everything, the messages it is still gathering too.
  void ReleaseAll() noexcept;
  // Whether no message handed over is waiting to be let go.
  bool Empty() const noexcept {
    return spent_.load(std::memory_order_relaxed) == nullptr && draining_.load(std::memory_order_relaxed) == nullptr;
  }

 private:
  struct Node {
    TBatch messages;
    Node* next = nullptr;
  };
  static void Push(std::atomic<Node*>& stack, Node* first, Node* last) noexcept;
  static void Delete(Node* list) noexcept;
  Node* TakeFreeNode() noexcept;
  // While releasing_ is held: lets go of up to count messages (all with SIZE_MAX).
  void ReleaseLocked(std::size_t count) noexcept;
  // While releasing_ is held: a node handed over and still waiting, or null.
  Node* TakeSpentNode() noexcept;

  // Each side's fields on lines of their own: a poster that lets go of a message with every
  // post would otherwise wait, each time the consumer has handed back a batch, for the line to
  // come back from the consumer's core.
  //
  // The consumer's own: the node it is filling, and nodes taken from free_ in one go.
  alignas(64) Node* gathering_ = nullptr;
  Node* ownFree_ = nullptr;
  // The stacks are pushed one node or chain at a time; nodes leave spent_ only while releasing_
  // is held and free_ only whole, so no node is ever taken from the middle of a stack another
  // thread is taking from. Each side touches them once a hand-over.
  alignas(64) std::atomic<Node*> spent_{nullptr};  // handed over, waiting for a poster
  std::atomic<Node*> free_{nullptr};                // emptied by a poster, waiting for the consumer
  // The posters' side: held by the one thread letting go of messages at a time (a flag, not a
  // mutex: a poster that finds it taken skips its turn, and the flag's release is a plain
  // store); the node being let go of, a few messages with each post, and how far that has come.
  alignas(64) std::atomic<bool> releasing_{false};
  std::atomic<Node*> draining_{nullptr};  // written while releasing_ is held
  std::size_t drained_ = 0;               // while releasing_ is held
};

}  // namespace quillon
