#include "core/messaging/spent_messages.h"

#include <cstdint>
#include <thread>

namespace quillon {

TSpentMessages::~TSpentMessages() {
  Release();
  for (TMessageSegment* segment = empty_.exchange(nullptr); segment;) {
    TMessageSegment* next = segment->next.load(std::memory_order_relaxed);
    delete segment;
    segment = next;
  }
}

void TSpentMessages::Push(std::atomic<TMessageSegment*>& stack, TMessageSegment* first,
                          TMessageSegment* last) noexcept {
  TMessageSegment* head = stack.load(std::memory_order_relaxed);
  do {
    last->next.store(head, std::memory_order_relaxed);
  } while (!stack.compare_exchange_weak(head, first, std::memory_order_release, std::memory_order_relaxed));
}

void TSpentMessages::HandBack(TMessageSegment* first, TMessageSegment* last) noexcept { Push(spent_, first, last); }

TMessageSegment* TSpentMessages::TakeSpent() noexcept {
  // Only the holder of releasing_ takes from spent_, and the consumer only pushes: a segment
  // read here cannot leave the stack before the exchange, so its next link is current.
  TMessageSegment* head = spent_.load(std::memory_order_acquire);
  while (head && !spent_.compare_exchange_weak(head, head->next.load(std::memory_order_relaxed),
                                               std::memory_order_acquire, std::memory_order_acquire)) {
  }
  return head;
}

void TSpentMessages::ReleaseLocked(std::size_t count) noexcept {
  TMessageSegment* segment = draining_.load(std::memory_order_relaxed);
  while (count > 0) {
    if (!segment) {
      segment = TakeSpent();
      if (!segment) break;
      segment->PrefetchRelease(segment->liveFrom);
    }
    const std::size_t room = TMessageSegment::kSlots - segment->liveFrom;
    const std::size_t taken = count < room ? count : room;
    const std::size_t end = segment->liveFrom + taken;
    count -= taken;
    segment->ReleaseUpTo(end);
    if (end == TMessageSegment::kSlots) {
      KeepEmpty(segment);
      segment = nullptr;
    } else {
      // The consumer touched it last: asked for now, it is here by the next post.
      segment->PrefetchRelease(end);
    }
  }
  draining_.store(segment, std::memory_order_relaxed);
}

void TSpentMessages::ReleaseSome() noexcept {
  if (Empty()) return;
  if (releasing_.exchange(true, std::memory_order_acquire)) return;  // someone else is at it
  const bool behind = draining_.load(std::memory_order_relaxed) && spent_.load(std::memory_order_relaxed);
  ReleaseLocked(behind ? kReleasedPerPost + TMessageSegment::kSlots : kReleasedPerPost);
  releasing_.store(false, std::memory_order_release);
}

void TSpentMessages::Release() noexcept {
  // A poster holds the flag for a message or a segment's worth at most.
  while (releasing_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  ReleaseLocked(SIZE_MAX);
  releasing_.store(false, std::memory_order_release);
}

TMessageSegment* TSpentMessages::TakeEmpty() noexcept {
  // The only taker: a segment read here stays on the stack until the exchange.
  TMessageSegment* head = empty_.load(std::memory_order_acquire);
  while (head && !empty_.compare_exchange_weak(head, head->next.load(std::memory_order_relaxed),
                                               std::memory_order_acquire, std::memory_order_acquire)) {
  }
  if (!head) return nullptr;
  emptyCount_.fetch_sub(1, std::memory_order_relaxed);
  head->next.store(nullptr, std::memory_order_relaxed);
  head->liveFrom = 0;
  return head;
}

void TSpentMessages::KeepEmpty(TMessageSegment* segment) noexcept {
  if (emptyCount_.fetch_add(1, std::memory_order_relaxed) >= kKeptEmpty) {
    emptyCount_.fetch_sub(1, std::memory_order_relaxed);
    delete segment;
    return;
  }
  Push(empty_, segment, segment);
}

}  // namespace quillon
