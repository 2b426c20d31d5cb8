#include "core/base/main_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "core/base/event.h"
#include "core/base/exception.h"
#include "core/base/thread_error.h"

namespace quillon {
namespace {

using Clock = std::chrono::steady_clock;

TEST(MainThreadQueue, QueuedWorkRunsOnlyInsidePumpInOrder) {
  MainThreadQueue queue;
  std::vector<int> ran;
  std::thread([&] {
    for (int i = 0; i < 5; ++i) queue.Queue([&ran, i] { ran.push_back(i); });
  }).join();
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(queue.Pending().IsSet());
  EXPECT_EQ(queue.Pump(), 5u);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(queue.Pending().IsSet());
  EXPECT_EQ(queue.Pump(), 0u);
}

TEST(MainThreadQueue, PumpRunsOnlyWhatWaitedAtTheCall) {
  MainThreadQueue queue;
  int runs = 0;
  std::function<void()> requeue = [&] {
    ++runs;
    queue.Queue(requeue);
  };
  queue.Queue(requeue);
  EXPECT_EQ(queue.Pump(), 1u);
  EXPECT_EQ(queue.Pump(), 1u);
  EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueue, FailingQueuedWorkRaisesFromPumpAndKeepsTheRest) {
  MainThreadQueue queue;
  std::vector<int> ran;
  queue.Queue([&] { ran.push_back(1); });
  queue.Queue([] { throw EConvertError("bad"); });
  queue.Queue([&] { ran.push_back(3); });
  EXPECT_THROW(queue.Pump(), EConvertError);
  EXPECT_EQ(ran, std::vector<int>{1});
  EXPECT_TRUE(queue.Pending().IsSet());  // the rest still waits
  queue.Queue([&] { ran.push_back(4); });
  EXPECT_EQ(queue.Pump(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

TEST(MainThreadQueue, WorkObjectsQueueAgainAndAgainBesideFunctions) {
  MainThreadQueue queue;
  struct Counter : TMainThreadWork {
    std::vector<int>* ran = nullptr;
    void Run() override { ran->push_back(0); }
  };
  std::vector<int> ran;
  auto work = std::make_shared<Counter>();
  work->ran = &ran;
  std::thread([&] {
    queue.QueueDeferred(work);
    queue.Queue([&] { ran.push_back(1); });
    queue.QueueDeferred(work);
  }).join();
  EXPECT_EQ(queue.Pump(), 3u);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(work.use_count(), 1);  // the queue holds no reference once the work has run
  EXPECT_EQ(queue.Count(), 0u);
}

TEST(MainThreadQueue, SynchronizeOnTheMainThreadRunsAtOnce) {
  MainThreadQueue queue;
  bool ran = false;
  queue.Synchronize([&] {
    ran = true;
    queue.Synchronize([] {});  // nested: still direct, no deadlock
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(queue.Count(), 0u);
  EXPECT_THROW(queue.Synchronize([] { throw EListError("direct"); }), EListError);
}

TEST(MainThreadQueue, SynchronizeFromSeveralThreads) {
  MainThreadQueue queue;
  const std::thread::id mainThread = std::this_thread::get_id();
  constexpr int kThreads = 6, kCalls = 200;
  int total = 0;  // touched only on the main thread: a data race here would be the fault
  std::atomic<int> wrongThread{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < kThreads; ++t) {
    callers.emplace_back([&] {
      EXPECT_FALSE(queue.IsMainThread());
      for (int i = 0; i < kCalls; ++i) {
        int seen = -1;
        queue.Synchronize([&] {
          if (std::this_thread::get_id() != mainThread) ++wrongThread;
          seen = ++total;
        });
        EXPECT_GT(seen, 0);  // the work has run by the time Synchronize returns
      }
      ++finished;
    });
  }
  auto deadline = Clock::now() + std::chrono::seconds(30);
  while (finished.load() < kThreads && Clock::now() < deadline) {
    queue.Pending().WaitFor(50);
    queue.Pump();
  }
  for (auto& t : callers) t.join();
  EXPECT_EQ(total, kThreads * kCalls);
  EXPECT_EQ(wrongThread.load(), 0);
}

TEST(MainThreadQueue, SynchronizedExceptionGoesToTheCallerNotThePump) {
  MainThreadQueue queue;
  auto caller = std::async(std::launch::async, [&] {
    queue.Synchronize([] { throw EStreamError("cannot open"); });
  });
  while (queue.Count() == 0) queue.Pending().WaitFor(10);
  EXPECT_NO_THROW(queue.Pump());
  try {
    caller.get();
    ADD_FAILURE() << "no exception";
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "cannot open");
  }
}

TEST(MainThreadQueue, PumpOnAnotherThreadIsRefusedUntilBound) {
  MainThreadQueue queue;
  std::thread([&] {
    EXPECT_THROW(queue.Pump(), EThreadError);
    queue.BindToCurrentThread();
    EXPECT_TRUE(queue.IsMainThread());
    EXPECT_NO_THROW(queue.Pump());
  }).join();
  EXPECT_FALSE(queue.IsMainThread());
}

TEST(MainThreadQueue, DestroyedQueueReleasesWaitingCallers) {
  auto queue = std::make_unique<MainThreadQueue>();
  auto caller = std::async(std::launch::async, [&] { queue->Synchronize([] {}); });
  // The post has signalled once the event is seen set: only then has the caller let go of the
  // queue, and only a caller waiting for its call's end is what the destruction must release.
  while (queue->Pending().WaitFor(10) != TWaitResult::wrSignaled) {
  }
  queue.reset();
  EXPECT_THROW(caller.get(), EThreadError);
}

// Whether work queued from another thread signals Pending() at once, by how it was queued and
// whether the main thread dozes; it runs at the next Pump either way.
struct DozeCase {
  bool dozing;
  bool deferred;
  bool signalledAtOnce;
};

class MainThreadQueueDoze : public ::testing::TestWithParam<DozeCase> {};

TEST_P(MainThreadQueueDoze, OnlyDeferredWorkLeavesADozerAloneUntilItsDozeEnds) {
  const DozeCase c = GetParam();
  MainThreadQueue queue;
  std::vector<int> ran;
  if (c.dozing) queue.SetDozing(true);
  std::thread([&] {
    if (c.deferred) {
      queue.QueueDeferred([&] { ran.push_back(1); });
    } else {
      queue.Queue([&] { ran.push_back(1); });
    }
  }).join();
  EXPECT_EQ(queue.Pending().IsSet(), c.signalledAtOnce);
  queue.SetDozing(false);
  EXPECT_TRUE(queue.Pending().IsSet());  // what came during the doze is signalled as it ends
  EXPECT_EQ(queue.Pump(), 1u);
  EXPECT_EQ(ran, std::vector<int>{1});
  EXPECT_FALSE(queue.Pending().IsSet());
}

INSTANTIATE_TEST_SUITE_P(Cases, MainThreadQueueDoze,
                         ::testing::Values(DozeCase{false, false, true}, DozeCase{false, true, true},
                                           DozeCase{true, false, true}, DozeCase{true, true, false}));

TEST(MainThreadQueue, WakeDozerEndsTheDozeForWhatWaitsAndWhatFollows) {
  MainThreadQueue queue;
  queue.WakeDozer();  // no doze: nothing to end, nothing signalled
  EXPECT_FALSE(queue.Pending().IsSet());
  queue.SetDozing(true);
  std::thread([&] {
    queue.QueueDeferred([] {});
    queue.WakeDozer();
  }).join();
  EXPECT_TRUE(queue.Pending().IsSet());
  queue.Pump();
  EXPECT_FALSE(queue.Pending().IsSet());
  // Woken, the main thread no longer counts as dozing until it says so again.
  queue.QueueDeferred([] {});
  EXPECT_TRUE(queue.Pending().IsSet());
}

// A dozer that looks once more after its doze and then sleeps without limit is never left
// asleep over deferred work, whichever side comes first.
TEST(MainThreadQueue, DeferredWorkIsNeverLostBetweenADozeAndTheSleepAfterIt) {
  MainThreadQueue queue;
  constexpr int kItems = 2000;
  std::atomic<int> ran{0};
  std::thread poster([&] {
    for (int i = 0; i < kItems; ++i) {
      queue.QueueDeferred([&] { ++ran; });
      if (i % 7 == 0) std::this_thread::yield();
    }
  });
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  for (int round = 0; ran.load() < kItems && Clock::now() < deadline; ++round) {
    const bool doze = round % 2 == 0;
    if (doze) queue.SetDozing(true);
    if (doze) {
      queue.Pending().WaitFor(0);
      queue.SetDozing(false);
    } else {
      // Something is queued or about to be: the unlimited wait of an idle main thread ends,
      // bounded here so that a lost signal fails rather than hangs.
      ASSERT_EQ(queue.Pending().WaitFor(5000), wrSignaled);
    }
    queue.Pump();
  }
  poster.join();
  queue.Pump();
  EXPECT_EQ(ran.load(), kItems);
}

TEST(MainThreadQueue, ProcessInstanceBelongsToTheInitialThread) {
  // Test programs run their tests on the process's initial thread.
  EXPECT_TRUE(MainThreadQueue::Instance().IsMainThread());
  bool elsewhere = true;
  std::thread([&] { elsewhere = MainThreadQueue::Instance().IsMainThread(); }).join();
  EXPECT_FALSE(elsewhere);
}

}  // namespace
}  // namespace quillon
