#include "core/messaging/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace quillon {
namespace {

struct TStampRecord : TMessageHead {
  int producer = 0;
  int sequence = 0;
};

std::shared_ptr<IMessage> QueueStamp(int producer, int sequence) {
  TStampRecord record;
  record.producer = producer;
  record.sequence = sequence;
  return std::make_shared<TQLMessageWrapper<TStampRecord>>(record);
}

const TStampRecord& Record(const IMessage* message) {
  return static_cast<const TStampRecord&>(*message->MessagePtr());
}

std::vector<int> Sequences(const TMessageQueue::TBatch& batch) {
  std::vector<int> result;
  for (const IMessage* message : batch) result.push_back(Record(message).sequence);
  return result;
}

constexpr int kQueueSlots = static_cast<int>(TMessageSegment::kSlots);

TEST(MessageQueue, TakesInPostingOrderAcrossSegmentsAndAtMostNAtATime) {
  TMessageQueue queue;
  EXPECT_TRUE(queue.Empty());
  // A post learns whether it found the queue empty: only then may a consumer sleep on it.
  EXPECT_EQ(queue.Push(QueueStamp(0, 0)), queue.Taken());
  EXPECT_NE(queue.Push(QueueStamp(0, 1)), queue.Taken());
  EXPECT_FALSE(queue.Empty());

  TMessageQueue::TBatch batch;
  EXPECT_EQ(queue.PopAtMost(3, batch), 2u);
  EXPECT_EQ(Sequences(batch), (std::vector<int>{0, 1}));
  queue.Settle();
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Push(QueueStamp(0, 2)), queue.Taken());

  // Three segments' worth, taken in uneven batches while more comes in.
  int posted = 3;
  int expected = 2;
  while (expected < 3 * kQueueSlots) {
    for (int i = 0; i < 7 && posted < 3 * kQueueSlots; ++i) queue.Push(QueueStamp(0, posted++));
    batch.clear();
    const std::size_t taken = queue.PopAtMost(11, batch);
    ASSERT_GT(taken, 0u);
    EXPECT_LE(taken, 11u);
    for (int sequence : Sequences(batch)) EXPECT_EQ(sequence, expected++);
    queue.Settle();
  }
  EXPECT_TRUE(queue.Empty());
  batch.clear();
  EXPECT_EQ(queue.PopAtMost(10, batch), 0u);
  EXPECT_TRUE(batch.empty());
}

// What a consumer took stays valid until its batch, and every batch around it, has settled;
// then the posts that follow let go of it, a message a post.
TEST(MessageQueue, HandledMessagesAreLetGoOfByLaterPostsOnceNoBatchIsOpen) {
  TMessageQueue queue;
  std::vector<std::weak_ptr<IMessage>> watched;
  for (int i = 0; i < kQueueSlots + 5; ++i) {
    auto message = QueueStamp(0, i);
    watched.push_back(message);
    queue.Push(std::move(message));
  }
  TMessageQueue::TBatch outer;
  TMessageQueue::TBatch inner;
  ASSERT_EQ(queue.PopAtMost(kQueueSlots - 1, outer), static_cast<std::size_t>(kQueueSlots - 1));
  ASSERT_EQ(queue.PopAtMost(3, inner), 3u);  // reads through the first segment
  queue.Settle();
  for (int i = 0; i < kQueueSlots; ++i) queue.ReleaseSome();
  EXPECT_FALSE(watched[0].expired());  // the outer batch is still open
  EXPECT_EQ(Record(outer[0]).sequence, 0);
  queue.Settle();
  for (int i = 0; i < 10; ++i) queue.ReleaseSome();
  EXPECT_TRUE(watched[9].expired());
  EXPECT_FALSE(watched[10].expired());
  queue.ReleaseSpent();
  for (int i = 0; i < kQueueSlots; ++i) EXPECT_TRUE(watched[i].expired()) << i;
  // The consumer lets go of what it took from the segment it still reads when it goes idle.
  EXPECT_FALSE(watched[kQueueSlots].expired());
  queue.ReleaseAll();
  EXPECT_TRUE(watched[kQueueSlots + 1].expired());
  EXPECT_FALSE(watched[kQueueSlots + 2].expired());  // still queued
}

TEST(MessageQueue, ClearAndDestructionReleaseEveryQueuedMessage) {
  std::vector<std::weak_ptr<IMessage>> watched;
  auto post = [&](TMessageQueue& queue, int sequence) {
    auto message = QueueStamp(0, sequence);
    watched.push_back(message);
    queue.Push(std::move(message));
  };
  {
    TMessageQueue queue;
    for (int i = 0; i < kQueueSlots + 4; ++i) post(queue, i);
    TMessageQueue::TBatch batch;
    queue.PopAtMost(1, batch);
    EXPECT_EQ(queue.Clear(), static_cast<std::size_t>(kQueueSlots + 3));
    EXPECT_TRUE(queue.Empty());
    for (std::size_t i = 1; i < watched.size(); ++i) EXPECT_TRUE(watched[i].expired()) << i;
    EXPECT_FALSE(watched[0].expired());  // the open batch still holds what it took
    queue.Settle();

    watched.clear();
    for (int i = 0; i < 2 * kQueueSlots; ++i) post(queue, i);
    batch.clear();
    queue.PopAtMost(kQueueSlots, batch);
    queue.Settle();  // one segment handed back, one read in part
    queue.PopAtMost(3, batch);  // and a batch left open
  }
  for (const auto& message : watched) EXPECT_TRUE(message.expired());
}

// Producers race each other and the consumer: every message arrives once, and each producer's
// messages in the order it posted them.
TEST(MessageQueue, RacingProducersLoseNothingAndKeepTheirOwnOrder) {
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 5000;
  TMessageQueue queue;
  std::atomic<int> running{kProducers};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        queue.Push(QueueStamp(p, i));
        queue.ReleaseSome();
      }
      running.fetch_sub(1);
    });
  }
  std::vector<int> next(kProducers, 0);
  int received = 0;
  bool inOrder = true;
  TMessageQueue::TBatch batch;
  while (received < kProducers * kPerProducer) {
    batch.clear();
    if (queue.PopAtMost(20, batch) == 0) {
      if (running.load() == 0 && queue.Empty()) break;
      queue.ReleaseAll();
      std::this_thread::yield();
      continue;
    }
    for (const IMessage* message : batch) {
      const TStampRecord& record = Record(message);
      inOrder = inOrder && record.sequence == next[record.producer];
      next[record.producer] = record.sequence + 1;
      ++received;
    }
    queue.Settle();
  }
  for (auto& producer : producers) producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(received, kProducers * kPerProducer);
  EXPECT_EQ(next, std::vector<int>(kProducers, kPerProducer));
  EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace quillon
