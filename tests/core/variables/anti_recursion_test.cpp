#include "core/variables/anti_recursion.h"

#include <gtest/gtest.h>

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
  EXPECT_FALSE(guard.TryPopVariable("project.a"));
  EXPECT_TRUE(guard.TryPopVariable("Project.A"));
}

}  // namespace
}  // namespace quillon
