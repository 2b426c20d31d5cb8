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

const TStampRecord& Record(const TQueuedMessage& message) {
  return static_cast<const TStampRecord&>(*message.Message().MessagePtr());
}

std::vector<int> Sequences(const std::vector<TQueuedMessage>& batch) {
  std::vector<int> result;
  for (const auto& message : batch) result.push_back(Record(message).sequence);
  return result;
}

TEST(MessageQueue, TakesInPostingOrderAcrossSwapsAndAtMostNAtATime) {
  TMessageQueue queue;
  EXPECT_TRUE(queue.Empty());
  EXPECT_FALSE(queue.HasIncoming());
  // Only the post that ends an emptiness reports it: a sleeping consumer needs one wake.
  EXPECT_TRUE(queue.Push(QueueStamp(0, 1)));
  EXPECT_FALSE(queue.Push(QueueStamp(0, 2)));
  EXPECT_FALSE(queue.Push(QueueStamp(0, 3)));
  EXPECT_TRUE(queue.HasIncoming());

  std::vector<TQueuedMessage> batch;
  EXPECT_EQ(queue.PopAtMost(2, batch), 2u);
  EXPECT_EQ(Sequences(batch), (std::vector<int>{1, 2}));
  // The rest of the swapped-out list is still queued while nothing new has come in.
  EXPECT_FALSE(queue.HasIncoming());
  EXPECT_FALSE(queue.Empty());
  EXPECT_TRUE(queue.Push(QueueStamp(0, 4)));
  EXPECT_FALSE(queue.Push(QueueStamp(0, 5)));

  batch.clear();
  EXPECT_EQ(queue.PopAtMost(10, batch), 3u);
  EXPECT_EQ(Sequences(batch), (std::vector<int>{3, 4, 5}));
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.PopAtMost(10, batch), 0u);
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
    for (int i = 0; i < 5; ++i) post(queue, i);
    std::vector<TQueuedMessage> batch;
    queue.PopAtMost(1, batch);  // leaves some swapped out, some still incoming
    post(queue, 5);
    EXPECT_EQ(queue.Clear(), 5u);
    EXPECT_TRUE(queue.Empty());
    for (std::size_t i = 1; i < watched.size(); ++i) EXPECT_TRUE(watched[i].expired()) << i;
    EXPECT_FALSE(watched[0].expired());  // the consumer still holds what it took

    watched.clear();
    for (int i = 0; i < 3; ++i) post(queue, i);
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
      for (int i = 0; i < kPerProducer; ++i) queue.Push(QueueStamp(p, i));
      running.fetch_sub(1);
    });
  }
  std::vector<int> next(kProducers, 0);
  int received = 0;
  bool inOrder = true;
  std::vector<TQueuedMessage> batch;
  while (received < kProducers * kPerProducer) {
    batch.clear();
    if (queue.PopAtMost(20, batch) == 0) {
      if (running.load() == 0 && queue.Empty()) break;
      std::this_thread::yield();
      continue;
    }
    for (const auto& message : batch) {
      const TStampRecord& record = Record(message);
      inOrder = inOrder && record.sequence == next[record.producer];
      next[record.producer] = record.sequence + 1;
      ++received;
    }
  }
  for (auto& producer : producers) producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(received, kProducers * kPerProducer);
  EXPECT_EQ(next, std::vector<int>(kProducers, kPerProducer));
  EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace quillon
