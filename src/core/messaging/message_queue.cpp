#include "core/messaging/message_queue.h"

#include <utility>

namespace quillon {

TMessageQueue::TMessageQueue() : tailSegment_(new TMessageSegment), headSegment_(tailSegment_) {}

TMessageQueue::~TMessageQueue() {
  // Alone now: everything from the passed segments to the tail is released here.
  for (TMessageSegment* segment = passedFirst_; segment;) {
    TMessageSegment* next = segment == passedLast_ ? nullptr : segment->next.load(std::memory_order_relaxed);
    segment->ReleaseUpTo(TMessageSegment::kSlots);
    delete segment;
    segment = next;
  }
  for (TMessageSegment* segment = headSegment_; segment;) {
    const bool last = segment == tailSegment_;
    TMessageSegment* next = segment->next.load(std::memory_order_relaxed);
    segment->ReleaseUpTo(last ? tailSlot_ : TMessageSegment::kSlots);
    delete segment;
    segment = last ? nullptr : next;
  }
}

uint64_t TMessageQueue::Push(std::shared_ptr<IMessage> message) {
  std::lock_guard lock(pushLock_);
  // The segment after this one comes before the last slot is filled, so a consumer that has
  // read the last slot always finds where to go on, and nothing here refers to a full segment.
  TMessageSegment* next = nullptr;
  if (tailSlot_ + 1 == TMessageSegment::kSlots) {
    next = spent_.TakeEmpty();
    if (!next) next = new TMessageSegment;
  }
  tailSegment_->Fill(tailSlot_++, std::move(message));
  if (next) {
    tailSegment_->next.store(next, std::memory_order_relaxed);
    tailSegment_ = next;
    tailSlot_ = 0;
  }
  const uint64_t place = tailCount_++;
  // Sequentially consistent, so a consumer that announces its sleep and then finds the queue
  // empty cannot miss this post while the poster misses the announcement.
  tail_.store(tailCount_);
  return place;
}

void TMessageQueue::Advance() noexcept {
  if (++headSlot_ < TMessageSegment::kSlots) return;
  TMessageSegment* read = headSegment_;
  headSegment_ = read->next.load(std::memory_order_relaxed);  // set before the last slot was published
  headSlot_ = 0;
  if (passedLast_) {
    passedLast_ = read;  // still linked to the one before it
  } else {
    passedFirst_ = passedLast_ = read;
  }
}

std::size_t TMessageQueue::PopAtMost(std::size_t n, TBatch& batch) {
  // Made room for first: once a message is taken, nothing may fail.
  batch.reserve(batch.size() + n);
  std::lock_guard lock(consumerLock_);
  uint64_t head = head_.load(std::memory_order_relaxed);
  const uint64_t available = tail_.load(std::memory_order_acquire) - head;
  const std::size_t count = available < n ? static_cast<std::size_t>(available) : n;
  if (count == 0) return 0;
  for (std::size_t i = 0; i < count; ++i) {
    batch.push_back(headSegment_->At(headSlot_));
    Advance();
  }
  head_.store(head + count);
  ++openBatches_;
  return count;
}

void TMessageQueue::Settle() noexcept {
  std::lock_guard lock(consumerLock_);
  if (--openBatches_ > 0 || !passedFirst_) return;
  spent_.HandBack(std::exchange(passedFirst_, nullptr), std::exchange(passedLast_, nullptr));
}

void TMessageQueue::ReleaseTakenLocked() noexcept {
  for (TMessageSegment* segment = passedFirst_; segment;) {
    TMessageSegment* next = segment == passedLast_ ? nullptr : segment->next.load(std::memory_order_relaxed);
    segment->ReleaseUpTo(TMessageSegment::kSlots);
    spent_.KeepEmpty(segment);
    segment = next;
  }
  passedFirst_ = passedLast_ = nullptr;
  headSegment_->ReleaseUpTo(headSlot_);
}

std::size_t TMessageQueue::Clear() {
  std::lock_guard lock(consumerLock_);
  const uint64_t head = head_.load(std::memory_order_relaxed);
  const std::size_t count = static_cast<std::size_t>(tail_.load(std::memory_order_acquire) - head);
  for (std::size_t i = 0; i < count; ++i) {
    // Emptied one by one: the slots before them may belong to a batch still open.
    headSegment_->Drop(headSlot_);
    Advance();
  }
  head_.store(head + count);
  if (openBatches_ == 0) ReleaseTakenLocked();
  return count;
}

void TMessageQueue::ReleaseAll() noexcept {
  {
    std::lock_guard lock(consumerLock_);
    if (openBatches_ == 0) ReleaseTakenLocked();
  }
  spent_.Release();
}

}  // namespace quillon
