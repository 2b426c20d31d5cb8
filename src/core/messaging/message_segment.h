// A run of slots that a queue's posters fill in order and its consumer reads in order. Once the
// consumer has handled every slot, the segment goes back to the posting side with its messages.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

#include "core/messaging/message.h"

namespace quillon {

struct alignas(64) TMessageSegment {
  // A consumer reading the slots in order takes four messages with each line it fetches from
  // the poster's core, where a list of entries would cost a line, and a wait, for each.
  static constexpr std::size_t kSlots = 64;

  TMessageSegment() noexcept {}
  TMessageSegment(const TMessageSegment&) = delete;
  TMessageSegment& operator=(const TMessageSegment&) = delete;
  // Its owner lets go of the messages first (ReleaseUpTo): only it knows how far they reach.
  ~TMessageSegment() = default;

  // Only for a slot from liveFrom on that holds nothing yet.
  void Fill(std::size_t slot, std::shared_ptr<IMessage>&& message) noexcept {
    std::construct_at(&slots[slot].message, std::move(message));
  }
  const IMessage* At(std::size_t slot) const noexcept { return slots[slot].message.get(); }
  // Lets go of one message early, leaving its slot held but empty.
  void Drop(std::size_t slot) noexcept { slots[slot].message.reset(); }
  // Lets go of the messages of the slots from liveFrom up to end.
  void ReleaseUpTo(std::size_t end) noexcept {
    for (; liveFrom < end; ++liveFrom) std::destroy_at(&slots[liveFrom].message);
  }
  // Asks for the line that letting go of the message in slot will write.
  void PrefetchRelease(std::size_t slot) const noexcept {
    // The message's counts sit in the line just ahead of it, in the same block.
    if (const IMessage* message = At(slot)) __builtin_prefetch(reinterpret_cast<const char*>(message) - 56, 1);
  }

  // In a queue, the segment that follows, set before the last slot is filled; in the stacks
  // of spent and empty segments, the one below.
  std::atomic<TMessageSegment*> next{nullptr};
  // The slots before it hold nothing: their messages were let go or never came.
  std::size_t liveFrom = 0;

 private:
  // Constructed and destroyed one by one, by the queue's rules rather than the segment's.
  union Slot {
    Slot() noexcept {}
    ~Slot() {}
    std::shared_ptr<IMessage> message;
  };
  Slot slots[kSlots];
};

}  // namespace quillon
