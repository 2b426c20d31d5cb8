/*
 * Checks a stack of variable keys that stops a variable from being expanded inside itself. A push
 * is refused when the key is anywhere on the stack, and a pop succeeds only for the key on top, so
 * pops must mirror the pushes. Refused calls leave the stack unchanged.
 */
#include "core/variables/anti_recursion.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace quillon {
namespace {

TEST(VariableAntiRecursionTest, RefusesAKeyAlreadyOnTheStack) {
  TVariableAntiRecursion guard;
  EXPECT_TRUE(guard.TryPushVariable("project.a"));
  EXPECT_TRUE(guard.TryPushVariable("project.b"));
  EXPECT_FALSE(guard.TryPushVariable("project.a"));
  EXPECT_EQ(guard.Depth(), 2u);
}

TEST(VariableAntiRecursionTest, PopsOnlyTheTop) {
  TVariableAntiRecursion guard;
  EXPECT_FALSE(guard.TryPopVariable("project.a"));  // empty
  guard.TryPushVariable("project.a");
  guard.TryPushVariable("project.b");
  EXPECT_FALSE(guard.TryPopVariable("project.a"));
  EXPECT_EQ(guard.Depth(), 2u);
  EXPECT_TRUE(guard.TryPopVariable("project.b"));
  EXPECT_TRUE(guard.TryPopVariable("project.a"));
  EXPECT_EQ(guard.Depth(), 0u);
}

TEST(VariableAntiRecursionTest, KeysDifferingInCaseAreDifferent) {
  TVariableAntiRecursion guard;
  EXPECT_TRUE(guard.TryPushVariable("project.a"));
  EXPECT_TRUE(guard.TryPushVariable("Project.A"));
  // The top is "Project.A", so the other spelling, lying below it, can't be popped yet.
  EXPECT_FALSE(guard.TryPopVariable("project.a"));
  EXPECT_TRUE(guard.TryPopVariable("Project.A"));
}

// Nesting past the first few levels: every key stays refused while stacked, and the stack
// unwinds in order, whether a key sits among the first levels or deeper.
TEST(VariableAntiRecursionTest, DeepNestingRefusesAndUnwindsEveryLevel) {
  TVariableAntiRecursion guard;
  constexpr int kLevels = 12;
  for (int i = 0; i < kLevels; ++i) ASSERT_TRUE(guard.TryPushVariable("project.v" + std::to_string(i)));
  for (int i = 0; i < kLevels; ++i) EXPECT_FALSE(guard.TryPushVariable("project.v" + std::to_string(i))) << i;
  EXPECT_EQ(guard.Depth(), std::size_t{kLevels});
  for (int i = kLevels - 1; i >= 0; --i) {
    // This key is never the top one: for i = 11 it is v0 at the bottom, and for smaller i it is
    // v(i+1), popped in the round before.
    EXPECT_FALSE(guard.TryPopVariable("project.v" + std::to_string((i + 1) % kLevels))) << i;
    ASSERT_TRUE(guard.TryPopVariable("project.v" + std::to_string(i))) << i;
    // A popped key is accepted again. The pop after it restores the depth that the next round
    // expects.
    EXPECT_TRUE(guard.TryPushVariable("project.v" + std::to_string(i))) << "popped key " << i;
    ASSERT_TRUE(guard.TryPopVariable("project.v" + std::to_string(i)));
  }
  EXPECT_EQ(guard.Depth(), 0u);
  EXPECT_TRUE(guard.TryPushVariable("project.v0"));
}

}  // namespace
}  // namespace quillon
