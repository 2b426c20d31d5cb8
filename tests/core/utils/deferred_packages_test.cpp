/*
 * Checks a single shared slot for a postponed package load: DeferPackageLoad fills it,
 * DemandDeferredPackages runs what it holds, and DeferredPackagesPending tells whether a load
 * still waits. The slot outlives a single test, so the fixture empties it afterwards. The loads
 * are lambdas that capture a test's locals by reference, so they must not run once that test body
 * has returned.
 */
#include "core/utils/deferred_packages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quillon {
namespace {

class DeferredPackagesTest : public ::testing::Test {
 protected:
  void TearDown() override { DeferPackageLoad(nullptr); }
};

TEST_F(DeferredPackagesTest, TheFirstDemandRunsTheLoadAndLaterOnesLookNoFurther) {
  EXPECT_FALSE(DemandDeferredPackages());  // nothing put off

  int runs = 0;
  DeferPackageLoad([&] { ++runs; });
  EXPECT_TRUE(DeferredPackagesPending());
  EXPECT_EQ(runs, 0);

  EXPECT_TRUE(DemandDeferredPackages());
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(DeferredPackagesPending());
  EXPECT_FALSE(DemandDeferredPackages());
  EXPECT_EQ(runs, 1);
}

TEST_F(DeferredPackagesTest, ALoadDroppedOrReplacedBeforeAnyDemandNeverRuns) {
  int first = 0;
  int second = 0;
  DeferPackageLoad([&] { ++first; });
  DeferPackageLoad([&] { ++second; });
  EXPECT_TRUE(DemandDeferredPackages());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  DeferPackageLoad([&] { ++first; });
  DeferPackageLoad(nullptr);
  EXPECT_FALSE(DeferredPackagesPending());
  EXPECT_FALSE(DemandDeferredPackages());
  EXPECT_EQ(first, 0);
}

TEST_F(DeferredPackagesTest, ALookUpTheLoadMakesItselfAnswersAtOnce) {
  // Starts as true so that the last check also fails if the load never ran. The nested call has to
  // answer false: waiting for the load it is itself part of would hang.
  bool inner = true;
  DeferPackageLoad([&] { inner = DemandDeferredPackages(); });
  EXPECT_TRUE(DemandDeferredPackages());
  EXPECT_FALSE(inner);
}

TEST_F(DeferredPackagesTest, AThrowingLoadEndsThePendingStateAndPassesTheErrorOn) {
  DeferPackageLoad([] { throw std::runtime_error("broken"); });
  EXPECT_THROW(DemandDeferredPackages(), std::runtime_error);
  EXPECT_FALSE(DeferredPackagesPending());
  EXPECT_FALSE(DemandDeferredPackages());
}

// Threads that miss a name together: the load runs once, and none of them looks again before
// the whole load has ended.
TEST_F(DeferredPackagesTest, ThreadsAskingTogetherShareOneLoadAndEachWaitsForItsEnd) {
  constexpr int kThreads = 4;
  std::atomic<int> runs{0};
  std::atomic<bool> done{false};
  DeferPackageLoad([&] {
    ++runs;
    // Long enough for the others to arrive while it runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    done = true;
  });
  std::latch start(kThreads);
  // -1 marks a thread that stored nothing, 0 one that came back before the load had ended.
  // Elements are int because vector<bool> packs its flags, and neighbouring writes from different
  // threads would race.
  std::vector<int> sawDone(kThreads, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      DemandDeferredPackages();
      sawDone[i] = done.load();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(sawDone, std::vector<int>(kThreads, 1));
}

}  // namespace
}  // namespace quillon
