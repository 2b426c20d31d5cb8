#include "core/base/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace quillon {
namespace {

// Generous bound for "returns promptly": only a hang fails it.
constexpr uint32_t kLongWait = 10000;

struct EventCase {
  bool manualReset;
  bool initialState;
  TWaitResult firstWait;
  TWaitResult secondWait;
};

class EventStates : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventStates, WaitConsumesOnlyAutoResetSignals) {
  const EventCase& c = GetParam();
  TEvent event(c.manualReset, c.initialState);
  EXPECT_EQ(event.WaitFor(0), c.firstWait);
  EXPECT_EQ(event.WaitFor(0), c.secondWait);
  event.SetEvent();
  EXPECT_TRUE(event.IsSet());
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
  EXPECT_EQ(event.IsSet(), c.manualReset);
  event.ResetEvent();
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
}

INSTANTIATE_TEST_SUITE_P(Event, EventStates,
                         ::testing::Values(EventCase{true, false, wrTimeout, wrTimeout},
                                           EventCase{true, true, wrSignaled, wrSignaled},
                                           EventCase{false, false, wrTimeout, wrTimeout},
                                           EventCase{false, true, wrSignaled, wrTimeout}));

TEST(Event, TimeoutWaitsAtLeastTheTimeout) {
  TEvent event;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(event.WaitFor(30), wrTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(Event, ManualResetReleasesEveryWaiter) {
  TEvent event(true, false);
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      if (event.WaitFor(kLongWait) == wrSignaled) ++released;
    });
  }
  event.SetEvent();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 4);
}

TEST(Event, AutoResetReleasesOneWaiterPerSignal) {
  TEvent event(false, false);
  TEvent progress(false, false);
  std::atomic<int> released{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      for (;;) {
        event.WaitFor(INFINITE);
        if (stop) return;
        ++released;
        progress.SetEvent();
      }
    });
  }
  for (int round = 1; round <= 5; ++round) {
    event.SetEvent();
    ASSERT_EQ(progress.WaitFor(kLongWait), wrSignaled);
    EXPECT_EQ(released.load(), round);
  }
  // No further signal: nobody else may get through.
  EXPECT_EQ(progress.WaitFor(50), wrTimeout);
  EXPECT_EQ(released.load(), 5);
  stop = true;
  for (std::size_t i = 0; i < waiters.size(); ++i) {
    event.SetEvent();  // one at a time: a second signal before a waiter takes the first merges
    while (event.IsSet()) std::this_thread::yield();
  }
  for (auto& t : waiters) t.join();
}

TEST(WaitForAny, ReportsTheFirstSignalledAndConsumesOnlyIt) {
  TEvent a(false, false), b(false, true), c(false, true);
  TEvent* events[] = {&a, &b, &c};
  std::size_t index = 99;
  EXPECT_EQ(WaitForAny(events, 0, &index), wrSignaled);
  EXPECT_EQ(index, 1u);
  EXPECT_FALSE(b.IsSet());
  EXPECT_TRUE(c.IsSet());
  EXPECT_EQ(WaitForAny(events, 0, &index), wrSignaled);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(WaitForAny(events, 20, &index), wrTimeout);
  EXPECT_EQ(WaitForAny(std::span<TEvent* const>(), 0), wrError);
}

TEST(WaitForAny, WakesWhenAnyEventIsSetLater) {
  for (std::size_t target = 0; target < 3; ++target) {
    TEvent a, b(false, false), c;
    TEvent* events[] = {&a, &b, &c};
    std::size_t index = 99;
    TWaitResult result = wrError;
    std::thread waiter([&] { result = WaitForAny(events, INFINITE, &index); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    events[target]->SetEvent();
    waiter.join();
    EXPECT_EQ(result, wrSignaled);
    EXPECT_EQ(index, target);
  }
}

TEST(WaitForAny, SharesAutoResetSignalsWithPlainWaiters) {
  // Every signal of an auto-reset event goes to exactly one waiter, whichever way it waits.
  TEvent event(false, false);
  TEvent other;
  std::atomic<int> taken{0};
  std::atomic<bool> stop{false};
  constexpr int kSignals = 2000;
  auto plain = [&] {
    while (!stop) {
      if (event.WaitFor(5) == wrSignaled) ++taken;
    }
  };
  auto any = [&] {
    TEvent* events[] = {&other, &event};
    std::size_t index = 0;
    while (!stop) {
      if (WaitForAny(events, 5, &index) == wrSignaled && index == 1) ++taken;
    }
  };
  std::thread t1(plain), t2(any), t3(any);
  for (int i = 0; i < kSignals; ++i) {
    event.SetEvent();
    while (event.IsSet()) std::this_thread::yield();  // one signal at a time, so none merge
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (taken.load() < kSignals && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  stop = true;
  t1.join();
  t2.join();
  t3.join();
  EXPECT_EQ(taken.load(), kSignals);
}

TEST(EventWaitSet, WaitsAgainAndAgainOnTheSameEvents) {
  TEvent a(false, false), b(true, false);
  TEvent* events[] = {&a, &b};
  TEventWaitSet set(events);
  std::size_t index = 99;
  EXPECT_EQ(set.Wait(0, &index), wrTimeout);
  // Signals that come while nobody waits are found by the next wait.
  b.SetEvent();
  a.SetEvent();
  EXPECT_EQ(set.Wait(0, &index), wrSignaled);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(set.Wait(0, &index), wrSignaled);
  EXPECT_EQ(index, 1u);
  b.ResetEvent();
  // A wake left over from the signals above ends no wait early.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(set.Wait(20, &index), wrTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  EXPECT_EQ(TEventWaitSet(std::span<TEvent* const>()).Wait(0), wrError);
}

// A waiter that resets what it was woken for, as a queue's pump does, is never left asleep over
// a signal, however the signals fall between its looks; signals into a set event merge.
TEST(EventWaitSet, NeverSleepsOverASignalWhileTheWaiterResetsIt) {
  TEvent work(true, false);
  TEvent other;
  TEvent* events[] = {&other, &work};
  std::atomic<int> posted{0};
  constexpr int kPosts = 20000;
  std::thread poster([&] {
    for (int i = 0; i < kPosts; ++i) {
      ++posted;
      work.SetEvent();
      if (i % 16 == 0) std::this_thread::yield();
    }
  });
  TEventWaitSet set(events);
  int seen = 0;
  while (seen < kPosts) {
    // Bounded so that a lost signal fails rather than hangs.
    ASSERT_EQ(set.Wait(kLongWait), wrSignaled);
    work.ResetEvent();
    seen = posted.load();
  }
  poster.join();
}

}  // namespace
}  // namespace quillon
