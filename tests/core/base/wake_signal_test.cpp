/*
 * Checks that posts made before a sleep are remembered as a single wake, and that a post from
 * another thread ends an untimed wait and is used up by it.
 */
#include "core/base/wake_signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quillon {
namespace {

using Clock = std::chrono::steady_clock;

TEST(WakeSignal, PostsBeforeTheSleepMergeIntoOneWake) {
  TWakeSignal signal;
  signal.Post();
  signal.Post();
  EXPECT_TRUE(signal.WaitUntil(Clock::now() + std::chrono::seconds(10)));
  const auto start = Clock::now();
  // The first wait used up both posts, so this one must time out after its full 20 ms.
  EXPECT_FALSE(signal.WaitUntil(start + std::chrono::milliseconds(20)));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20));
}

TEST(WakeSignal, PostWakesASleeper) {
  TWakeSignal signal;
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    signal.Post();
  });
  signal.Wait();
  poster.join();
  EXPECT_FALSE(signal.WaitUntil(Clock::now()));
}

}  // namespace
}  // namespace quillon
