// Many threads at once on one task, its owner and the main thread; meant to run clean under
// ThreadSanitizer (scripts/test tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/base/cancellation_token.h"
#include "core/base/exception.h"
#include "core/base/main_thread_queue.h"
#include "core/base/task.h"
#include "core/base/task_message_queue.h"
#include "core/base/task_monitor.h"

namespace quillon {
namespace {

struct Item {
  int producer;
  int sequence;
};

TEST(TaskStress, ManyProducersOneTask) {
  constexpr int kProducers = 8, kPerProducer = 20000, kReplyEvery = 1000, kSyncEvery = 5000;
  MainThreadQueue mainThread;

  // Per-producer order is all a queue promises between threads; the task checks it.
  std::vector<int> next(kProducers, 0);  // touched only on the task's thread
  std::atomic<int> outOfOrder{0}, handled{0}, ticks{0};
  int synchronised = 0;                  // touched only on the main thread
  auto onMessage = [&](TaskContext& context, TaskMessage& message) {
    if (message.id == 1) {
      ++ticks;
      return;
    }
    Item item = std::any_cast<Item>(message.payload);
    if (item.sequence != next[item.producer]++) ++outOfOrder;
    int count = ++handled;
    if (count % kReplyEvery == 0) context.PostToOwner(50, count);
    if (count % kSyncEvery == 0) mainThread.Synchronize([&] { ++synchronised; });
    if (context.GetCancellationToken()->IsSignalled()) context.GetCancellationToken()->Clear();
  };

  int replies = 0, lastReply = 0;
  bool repliesInOrder = true;
  TaskMonitor monitor([&](TaskMessage& message) {
    int count = std::any_cast<int>(message.payload);
    repliesInOrder = repliesInOrder && count > lastReply;
    lastReply = count;
    ++replies;
  });
  auto task = Task::Create("Stress", onMessage, monitor.Queue());
  task->SetTimer(1, 1);
  ASSERT_TRUE(task->Start());

  std::atomic<int> producersDone{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        task->Post(10 + p, Item{p, i});
        if (i % 4096 == 0) task->GetCancellationToken()->Signal();
      }
      ++producersDone;
    });
  }

  // The host: pumps replies and synchronised calls, waiting on both at once.
  constexpr int kTotal = kProducers * kPerProducer;
  TEvent* pending[] = {&monitor.Pending(), &mainThread.Pending()};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while ((handled.load() < kTotal || replies < kTotal / kReplyEvery ||
          synchronised < kTotal / kSyncEvery) &&
         std::chrono::steady_clock::now() < deadline) {
    WaitForAny(pending, 100);
    monitor.Pump();
    mainThread.Pump();
  }
  for (auto& t : producers) t.join();
  EXPECT_TRUE(task->Terminate());
  monitor.Pump();

  EXPECT_EQ(handled.load(), kTotal);
  EXPECT_EQ(outOfOrder.load(), 0);
  EXPECT_EQ(replies, kTotal / kReplyEvery);
  EXPECT_TRUE(repliesInOrder);
  EXPECT_EQ(synchronised, kTotal / kSyncEvery);
  EXPECT_GT(ticks.load(), 0);
}

TEST(TaskStress, TasksStartAndEndWhileOthersPostToThem) {
  // Short-lived tasks: posting, terminating and dropping race with the task's own end. Each
  // task still sends exactly one end notice.
  auto owner = std::make_shared<TaskMessageQueue>();
  constexpr int kRounds = 200;
  int ends = 0, replies = 0;
  auto drain = [&] {
    TaskMessage message;
    while (owner->TryTake(message)) {
      if (message.id == kTaskTerminatedMessage) {
        ++ends;
        Task::DeliverTermination(message);
      } else {
        ++replies;
      }
    }
  };
  for (int round = 0; round < kRounds; ++round) {
    auto task = Task::Create("Short", [](TaskContext& context, TaskMessage& message) {
      context.PostToOwner(message.id);
    }, owner);
    ASSERT_TRUE(task->Start());
    std::thread poster([task] {
      for (int i = 0; i < 20; ++i) task->Post(i);
    });
    if (round % 2 == 0) task->Terminate(0);
    poster.join();
    task.reset();  // the replies waiting in the queue may still hold the task
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ends < round + 1 && std::chrono::steady_clock::now() < deadline) {
      owner->NotEmpty().WaitFor(100);
      drain();
    }
    ASSERT_EQ(ends, round + 1);
  }
  EXPECT_GT(replies, 0);
}

TEST(TaskStress, ExceptionOfATaskDroppedWhileItEndsStillReachesTheOwner) {
  for (int round = 0; round < 50; ++round) {
    TaskMonitor monitor;
    TEvent failing;
    auto task = Task::CreateBody("Dropped", [&](TaskContext&) {
      failing.WaitFor(INFINITE);
      throw EListError("late");
    }, monitor.Queue());
    ASSERT_TRUE(task->Start());
    std::thread release([&] { failing.SetEvent(); });
    task.reset();
    release.join();
    EXPECT_THROW(monitor.Pump(), EListError) << "round " << round;
  }
}

}  // namespace
}  // namespace quillon
