#include "core/base/reentrant_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace quillon {
namespace {

// Whether another thread can take the lock right now.
bool OtherThreadTakes(TReentrantLock& lock) {
  bool taken = false;
  std::thread([&] {
    taken = lock.try_lock();
    if (taken) lock.unlock();
  }).join();
  return taken;
}

TEST(ReentrantLock, IsHeldUntilEveryEntryIsLeft) {
  TReentrantLock lock;
  lock.lock();
  ASSERT_TRUE(lock.try_lock());
  lock.lock();
  EXPECT_FALSE(OtherThreadTakes(lock));
  lock.unlock();
  lock.unlock();
  EXPECT_FALSE(OtherThreadTakes(lock));
  lock.unlock();
  EXPECT_TRUE(OtherThreadTakes(lock));
}

TEST(ReentrantLock, ASleeperIsWokenWhenTheHolderLetsGo) {
  TReentrantLock lock;
  std::atomic<bool> entered{false};
  lock.lock();
  std::thread waiter([&] {
    std::lock_guard guard(lock);
    entered = true;
  });
  // The waiter may or may not be asleep yet: either way it must get in once the lock is free.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered);
  lock.unlock();
  waiter.join();
  EXPECT_TRUE(entered);
}

TEST(ReentrantLock, ThreadsThatContendEachGetItAlone) {
  TReentrantLock lock;
  int inside = 0;
  long total = 0;
  bool overlapped = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        std::lock_guard outer(lock);
        std::lock_guard inner(lock);
        if (++inside != 1) overlapped = true;
        ++total;
        --inside;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(total, 8L * 20000);
}

}  // namespace
}  // namespace quillon
