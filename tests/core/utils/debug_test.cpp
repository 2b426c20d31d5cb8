/*
 * Checks two kinds of stop watch: the shared one QLDebug() hands out for both names tried, which
 * records nothing even when started and stopped, and one made directly, which adds up its sections
 * until Reset.
 */
#include "core/utils/debug.h"

#include <gtest/gtest.h>

#include <thread>

namespace quillon {
namespace {

TEST(Debug, EveryNameGetsTheOneInertTimer) {
  TAccumilativeStopWatch& a = QLDebug().GetAccumilativeTimer("Parse");
  TAccumilativeStopWatch& b = QLDebug().GetAccumilativeTimer("Write");
  EXPECT_EQ(&a, &b);
  a.Start();
  a.Stop();
  EXPECT_EQ(a.GetAccumilativeElapsedMilliseconds(), 0);
  EXPECT_EQ(a.Sections(), 0);
  EXPECT_EQ(QLDebug().AccumilativeResult(), "");
}

TEST(Debug, RealStopWatchAddsSections) {
  TAccumilativeStopWatch watch;
  for (int i = 0; i < 2; ++i) {
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    watch.Stop();
  }
  EXPECT_EQ(watch.Sections(), 2);
  // sleep_for may last longer than asked, so there is only a lower bound: 2 x 5 ms.
  EXPECT_GE(watch.GetAccumilativeElapsedMilliseconds(), 10);
  watch.Reset();
  EXPECT_EQ(watch.Sections(), 0);
  EXPECT_EQ(watch.GetAccumilativeElapsedMilliseconds(), 0);
}

}  // namespace
}  // namespace quillon
