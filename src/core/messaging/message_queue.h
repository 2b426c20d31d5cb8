// A dispatcher's queue: any number of threads post into it, and one consumer at a time takes
// the messages out in posting order. Messages stay in the queue's segments until the consumer
// has handled them; the posting side then lets go of them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/messaging/message.h"
#include "core/messaging/message_segment.h"
#include "core/messaging/spent_messages.h"
#include "core/messaging/spin_wait.h"

namespace quillon {

class TMessageQueue {
 public:
  using TBatch = std::vector<const IMessage*>;

  // Raises std::bad_alloc.
  TMessageQueue();
  TMessageQueue(const TMessageQueue&) = delete;
  TMessageQueue& operator=(const TMessageQueue&) = delete;
  // Releases every message it still holds.
  ~TMessageQueue();

  // From any thread: appends the message and answers its place in the queue, counted from 0.
  // Raises std::bad_alloc, having queued nothing.
  uint64_t Push(std::shared_ptr<IMessage> message);
  // How many messages consumers have taken so far: a post whose place is this found the queue
  // empty, and so may have a consumer to wake.
  uint64_t Taken() const noexcept { return head_.load(); }
  // How many messages posters have pushed so far.
  uint64_t Pushed() const noexcept { return tail_.load(std::memory_order_relaxed); }

  // Appends up to n messages from the front to batch and returns how many. When it took any,
  // they stay valid until the Settle that must follow.
  std::size_t PopAtMost(std::size_t n, TBatch& batch);
  // Ends a batch: once no batch is open, the segments the consumer has read through go back to
  // the posting side.
  void Settle() noexcept;
  // Releases every queued message at once and returns how many there were; what batches took
  // stays valid.
  std::size_t Clear();
  // Whether nothing waits to be taken. No lock: sequentially consistent, after what the
  // caller announced.
  bool Empty() const noexcept {
    const uint64_t head = head_.load();  // first: it never passes the tail
    return tail_.load() == head;
  }

  // For a poster: lets go of a few messages the consumer has handled.
  void ReleaseSome() noexcept { spent_.ReleaseSome(); }
  // From any thread: lets go of everything handed back so far.
  void ReleaseSpent() noexcept { spent_.Release(); }
  // For the consumer, about to sleep or leave: lets go of every message it has handled, handed
  // back or not, unless a batch is still open.
  void ReleaseAll() noexcept;

 private:
  // Under consumerLock_: takes the head segment's place and steps past a segment read through.
  void Advance() noexcept;
  // Under consumerLock_, with no batch open: lets go here of what was taken and not handed back.
  void ReleaseTakenLocked() noexcept;

  // The posters' side, which the consumer never reads: the segment being filled and the
  // next free slot in it, under the lock.
  alignas(64) TSpinLock pushLock_;
  TMessageSegment* tailSegment_;
  std::size_t tailSlot_ = 0;
  uint64_t tailCount_ = 0;
  // The count of messages pushed, which publishes them; the consumer reads it once a batch.
  alignas(64) std::atomic<uint64_t> tail_{0};
  // The consumer's side: consumers take turns under the lock, which posters never touch.
  alignas(64) mutable std::mutex consumerLock_;
  TMessageSegment* headSegment_;
  std::size_t headSlot_ = 0;
  // Segments read through and not yet handed back, oldest first, linked through next.
  TMessageSegment* passedFirst_ = nullptr;
  TMessageSegment* passedLast_ = nullptr;
  int openBatches_ = 0;
  // The count of messages taken; written once a batch.
  std::atomic<uint64_t> head_{0};

  TSpentMessages spent_;
};

}  // namespace quillon
