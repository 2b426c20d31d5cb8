#include "core/serialization/project_object_locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "core/serialization/project_object.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

class TNamedObject : public IProjectObject {
 public:
  std::string Get_Category() override { return "ListObject"; }
  std::string Get_Name() override { return "Queue"; }
  void Set_Name(const std::string&) override {}
  void Reset() override {}
};

class ProjectObjectLocksTest : public ::testing::Test {
 protected:
  // Takes and gives back the object's lock on another thread; ready once it got the lock.
  std::future<void> UseElsewhere(const std::shared_ptr<IProjectObject>& object) {
    return std::async(std::launch::async, [this, object] {
      locks_.Acquire(object);
      locks_.Release(object);
    });
  }
  // Long enough for an unblocked thread to get through; a blocked one shows as a time-out.
  static bool Blocked(std::future<void>& use) { return use.wait_for(50ms) == std::future_status::timeout; }
  static bool Finishes(std::future<void>& use) { return use.wait_for(30s) == std::future_status::ready; }

  TProjectObjectLocks locks_;
  std::shared_ptr<IProjectObject> object_ = std::make_shared<TNamedObject>();
};

TEST_F(ProjectObjectLocksTest, ThreadsUsingOneObjectTakeTurns) {
  int uses = 0;  // unguarded on purpose: only the lock keeps the threads apart
  std::atomic<int> inside{0};
  std::atomic<int> mostInside{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        locks_.Acquire(object_);
        const int now = ++inside;
        int seen = mostInside.load();
        while (now > seen && !mostInside.compare_exchange_weak(seen, now)) {
        }
        ++uses;
        --inside;
        locks_.Release(object_);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(uses, 2000);
  EXPECT_EQ(mostInside.load(), 1);
}

TEST_F(ProjectObjectLocksTest, HolderTakesItAgainAndGivesItBackAsOften) {
  locks_.Acquire(object_);
  locks_.Acquire(object_);  // would never return if the holder had to wait for itself
  auto other = UseElsewhere(object_);
  EXPECT_TRUE(Blocked(other));
  EXPECT_TRUE(locks_.Release(object_));
  EXPECT_TRUE(Blocked(other));
  EXPECT_TRUE(locks_.Release(object_));
  EXPECT_TRUE(Finishes(other));
  EXPECT_FALSE(locks_.Release(object_));
}

TEST_F(ProjectObjectLocksTest, AnyThreadGivesTheLockBack) {
  // The taker stays alive, so the waiter cannot be a new thread that reuses its identity.
  std::promise<void> taken;
  std::promise<void> done;
  std::thread taker([&] {
    locks_.Acquire(object_);
    taken.set_value();
    done.get_future().wait();
  });
  taken.get_future().wait();
  auto other = UseElsewhere(object_);
  EXPECT_TRUE(Blocked(other));
  EXPECT_TRUE(locks_.Release(object_));  // not the thread that took it
  EXPECT_TRUE(Finishes(other));
  done.set_value();
  taker.join();
}

TEST_F(ProjectObjectLocksTest, OtherObjectsAndUntakenLocksAreUnaffected) {
  auto second = std::make_shared<TNamedObject>();
  locks_.Acquire(object_);
  auto other = UseElsewhere(second);
  EXPECT_TRUE(Finishes(other));
  EXPECT_FALSE(locks_.Release(second));
  EXPECT_FALSE(locks_.Release(nullptr));
  locks_.Acquire(nullptr);
  EXPECT_TRUE(locks_.Release(object_));
}

}  // namespace
}  // namespace quillon
