// Queue segments a consumer has handled, handed back so that posting threads let go of their
// messages. A record's blocks are then freed on the thread that made them, where the allocator
// serves them again at once, instead of crossing to the consumer's thread and back one by one;
// the emptied segments wait here to be filled again.
#pragma once

#include <atomic>
#include <cstddef>

#include "core/messaging/message_segment.h"

namespace quillon {

class TSpentMessages {
 public:
  // A poster lets go of one message with each post, as many as it makes, so the freed blocks
  // go straight back into the allocator's small per-thread cache, which a whole segment at
  // once would overflow. It lets go of a whole segment more when one is left waiting behind
  // the one under way (posters that found another one at it skipped their turn).
  static constexpr std::size_t kReleasedPerPost = 1;
  // Empty segments kept for reuse; beyond them they are freed, so a burst does not pin its
  // peak memory for good.
  static constexpr std::size_t kKeptEmpty = 4;

  TSpentMessages() = default;
  TSpentMessages(const TSpentMessages&) = delete;
  TSpentMessages& operator=(const TSpentMessages&) = delete;
  // Lets go of everything still held and frees every segment.
  ~TSpentMessages();

  // For the consumer: the segments from first to last, linked through next, whose messages
  // from liveFrom on it has handled.
  void HandBack(TMessageSegment* first, TMessageSegment* last) noexcept;
  // For a poster: lets go of a few messages handed back, unless another thread is letting go
  // of them at this moment.
  void ReleaseSome() noexcept;
  // From any thread: lets go of every message handed back so far.
  void Release() noexcept;
  // Whether no message handed back is waiting to be let go.
  bool Empty() const noexcept {
    return spent_.load(std::memory_order_relaxed) == nullptr && draining_.load(std::memory_order_relaxed) == nullptr;
  }

  // For the one thread at a time that fills segments: an empty one, or null.
  TMessageSegment* TakeEmpty() noexcept;
  // From any thread: a segment that holds no message any more, kept or freed.
  void KeepEmpty(TMessageSegment* segment) noexcept;

 private:
  static void Push(std::atomic<TMessageSegment*>& stack, TMessageSegment* first, TMessageSegment* last) noexcept;
  // While releasing_ is held: lets go of up to count messages (all with SIZE_MAX).
  void ReleaseLocked(std::size_t count) noexcept;
  // While releasing_ is held: a segment handed back and still waiting, or null.
  TMessageSegment* TakeSpent() noexcept;

  // Each side's fields on lines of their own. The consumer pushes onto spent_ once a segment;
  // the holder of releasing_ takes from it, and a poster looks at it with every post.
  alignas(64) std::atomic<TMessageSegment*> spent_{nullptr};
  // The posters' side: held by the one thread letting go of messages at a time (a flag, not a
  // mutex: a poster that finds it taken skips its turn, and the flag's release is a plain
  // store); the segment being let go of, a few messages with each post.
  alignas(64) std::atomic<bool> releasing_{false};
  std::atomic<TMessageSegment*> draining_{nullptr};  // written while releasing_ is held
  // Segments to fill again: pushed from any thread, taken by the thread that fills, alone; so
  // none leaves from under a taker, and the count bounds them only roughly.
  alignas(64) std::atomic<TMessageSegment*> empty_{nullptr};
  std::atomic<std::size_t> emptyCount_{0};
};

}  // namespace quillon
