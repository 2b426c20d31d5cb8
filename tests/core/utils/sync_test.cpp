/*
 * Checks that SafeMonitorTryEnter refuses a null object, lets the holding thread in again and
 * turns another thread away at once. Each successful entry needs its own unlock.
 */
#include "core/utils/sync.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/base/weak_referenced_object.h"

namespace quillon {
namespace {

class TGuarded : public TWeakReferencedObject {};

TEST(SafeMonitorTryEnter, FalseForNoObject) {
  EXPECT_FALSE(SafeMonitorTryEnter(static_cast<const TGuarded*>(nullptr)));
  EXPECT_FALSE(SafeMonitorTryEnter(std::shared_ptr<TGuarded>()));
}

TEST(SafeMonitorTryEnter, NeverWaitsForAnotherThread) {
  auto object = std::make_shared<TGuarded>();
  ASSERT_TRUE(SafeMonitorTryEnter(object));
  ASSERT_TRUE(SafeMonitorTryEnter(object.get()));  // re-entrant for the holder
  // Starts as true, so a false afterwards can only come from the thread's attempt.
  bool otherEntered = true;
  std::thread([&] { otherEntered = SafeMonitorTryEnter(object); }).join();
  EXPECT_FALSE(otherEntered);
  object->Monitor().unlock();
  object->Monitor().unlock();
  std::thread([&] {
    otherEntered = SafeMonitorTryEnter(object);
    // The thread that entered must also unlock.
    if (otherEntered) object->Monitor().unlock();
  }).join();
  EXPECT_TRUE(otherEntered);
}

}  // namespace
}  // namespace quillon
