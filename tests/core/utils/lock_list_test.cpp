#include "core/utils/lock_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace quillon {
namespace {

// Waits (without a time limit of its own) until `name` counts `expected` holders and waiters.
void AwaitCount(const TKWLockList& list, std::string_view name, int expected) {
  while (list.Count(name) != expected) std::this_thread::yield();
}

TEST(LockList, SecondLockerWaitsForTheFirstWhateverTheCase) {
  TKWLockList list;
  list.Lock("Deploy");
  std::atomic<bool> acquired{false};
  std::thread second([&] {
    list.Lock("DEPLOY");
    acquired = true;
    list.Unlock("deploy");
  });
  AwaitCount(list, "deploy", 2);  // the second thread is now inside Lock, waiting
  EXPECT_FALSE(acquired.load());
  list.Unlock("Deploy");
  second.join();
  EXPECT_TRUE(acquired.load());
  EXPECT_EQ(list.Count("Deploy"), 0);
}

TEST(LockList, NameLeavesTheTableWithItsLastHolderAndComesBackFresh) {
  TKWLockList list;
  list.Lock("build");
  list.Lock("Build");  // re-entrant for the holder
  EXPECT_EQ(list.Count("BUILD"), 2);
  list.Unlock("build");
  EXPECT_EQ(list.Count("build"), 1);
  list.Unlock("build");
  EXPECT_EQ(list.Count("build"), 0);

  // Locked again by another thread: a new record, free to take and holding nothing over.
  std::thread([&] {
    list.Lock("build");
    EXPECT_EQ(list.Count("build"), 1);
    list.Unlock("build");
  }).join();
  EXPECT_EQ(list.Count("build"), 0);
}

TEST(LockList, UnlockingWhatTheCallerDoesNotHoldDoesNothing) {
  TKWLockList list;
  list.Unlock("never locked");
  EXPECT_EQ(list.Count("never locked"), 0);

  list.Lock("held");
  std::thread([&] { list.Unlock("held"); }).join();  // not this thread's lock
  EXPECT_EQ(list.Count("held"), 1);
  bool otherEntered = false;
  std::thread([&] {
    // Still held: a lock on a different name does not wait for it.
    list.Lock("other");
    otherEntered = true;
    list.Unlock("other");
  }).join();
  EXPECT_TRUE(otherEntered);
  list.Unlock("held");
  EXPECT_EQ(list.Count("held"), 0);
}

TEST(LockList, ProcessWideListIsOne) {
  auto list = LockList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list, LockList());
  list->Lock("quillon.lock_list_test");
  list->Unlock("quillon.lock_list_test");
}

// Threads that report the same name in different cases run their critical parts one at a
// time; a missed exclusion shows as a lost update (and as a data race under ThreadSanitizer).
TEST(LockListStress, SerialisesSameNamesOnly) {
  TKWLockList list;
  const std::vector<std::string> spellings[] = {{"alpha", "ALPHA", "Alpha"}, {"beta", "Beta"}};
  long totals[2] = {0, 0};
  constexpr int kThreads = 6;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const int which = t % 2;
      const auto& names = spellings[which];
      for (int i = 0; i < kRounds; ++i) {
        list.Lock(names[i % names.size()]);
        list.Lock(names[(i + 1) % names.size()]);  // nested, as an action inside a locked group
        ++totals[which];
        list.Unlock(names[i % names.size()]);
        list.Unlock(names[(i + 1) % names.size()]);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(totals[0], long(kThreads / 2) * kRounds);
  EXPECT_EQ(totals[1], long(kThreads / 2) * kRounds);
  EXPECT_EQ(list.Count("alpha"), 0);
  EXPECT_EQ(list.Count("beta"), 0);
}

}  // namespace
}  // namespace quillon
