/*
 * Checks that the message queue hands messages out in order, keeps its NotEmpty event in step with
 * its content, and gives each message to one taker only. Post fills the queue; TryTake, Take and
 * TakeAll empty it, and they must clear the event once nothing is left.
 */
#include "core/base/task_message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quillon {
namespace {

TEST(TaskMessageQueue, TakesInOrderAndSignalsWhileNotEmpty) {
  TaskMessageQueue queue;
  EXPECT_FALSE(queue.NotEmpty().IsSet());
  for (int id = 1; id <= 3; ++id) queue.Post(TaskMessage{id, id * 10, nullptr});
  EXPECT_TRUE(queue.NotEmpty().IsSet());
  EXPECT_EQ(queue.Count(), 3u);

  TaskMessage message;
  ASSERT_TRUE(queue.TryTake(message));
  EXPECT_EQ(message.id, 1);
  EXPECT_EQ(std::any_cast<int>(message.payload), 10);
  std::deque<TaskMessage> rest;
  queue.TakeAll(rest);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].id, 2);
  EXPECT_EQ(rest[1].id, 3);
  EXPECT_FALSE(queue.NotEmpty().IsSet());
  EXPECT_FALSE(queue.TryTake(message));
  // On an empty queue Take waits for its timeout, here 10 ms, and reports failure.
  EXPECT_FALSE(queue.Take(message, 10));
}

TEST(TaskMessageQueue, EmptyLookClearsALateSignal) {
  // A poster may set the event after a taker already emptied the queue; the next look at the
  // empty queue must clear it, or a message loop waiting on it would spin.
  TaskMessageQueue queue;
  queue.NotEmpty().SetEvent();
  TaskMessage message;
  EXPECT_FALSE(queue.TryTake(message));
  EXPECT_FALSE(queue.NotEmpty().IsSet());
  queue.NotEmpty().SetEvent();
  std::deque<TaskMessage> none;
  queue.TakeAll(none);
  EXPECT_FALSE(queue.NotEmpty().IsSet());
}

TEST(TaskMessageQueue, EveryMessageIsTakenOnceAmongSeveralTakers) {
  TaskMessageQueue queue;
  constexpr int kPosters = 4, kPerPoster = 5000, kTakers = 3;
  // One counter per message id, so a lost message leaves 0 and a repeated one gives 2.
  std::vector<std::atomic<int>> seen(kPosters * kPerPoster);
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kTakers; ++t) {
    threads.emplace_back([&] {
      TaskMessage message;
      // A negative id is the stop sign; each taker consumes exactly one and leaves.
      while (queue.Take(message, INFINITE) && message.id >= 0) {
        ++seen[message.id];
        ++taken;
      }
    });
  }
  for (int p = 0; p < kPosters; ++p) {
    threads.emplace_back([&queue, p] {
      for (int i = 0; i < kPerPoster; ++i) queue.Post(TaskMessage{p * kPerPoster + i, {}, nullptr});
    });
  }
  // The posters must finish first: a stop posted earlier could overtake real messages and leave
  // them in the queue.
  for (int p = 0; p < kPosters; ++p) threads[kTakers + p].join();
  for (int t = 0; t < kTakers; ++t) queue.Post(TaskMessage{-1, {}, nullptr});  // one stop each
  for (int t = 0; t < kTakers; ++t) threads[t].join();
  EXPECT_EQ(taken.load(), kPosters * kPerPoster);
  int wrong = 0;
  for (auto& count : seen) wrong += count.load() != 1;
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace quillon
